/*
 * Tests console runs on two levels. The first tests call the presenter and the message functions
 * directly: which answer a question gets without a user, how a line is labelled and which Qt
 * notices are set apart. The others start the real program through RunConsole in a temporary
 * folder and judge it as a script would, by its exit code, its error stream and the files it
 * leaves. Desktops and settings files for those runs are written in the test process first and
 * must be closed before the program starts.
 */
#include "main/console_messages.h"
#include "main/console_presenter.h"
#include "main/tests/console_run_fixture.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_ids.h"
#include "main/stored_devices.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The answer is the cautious one among the buttons offered: No if there is one, even beside
// Cancel, else Cancel, and OK only when nothing else can be chosen.
TEST(ConsolePresenter, AnswersWithoutAUserAndFailsTheRunOnErrors) {
  // The failed state is global and outlasts the presenter, so it is cleared before the test and
  // again after it.
  ResetConsoleRunFailed();
  TConsolePresenter presenter;
  struct Case {
    TMsgDlgButtons buttons;
    int32_t answer;
  };
  for (const Case& c : {Case{Buttons({mbYes, mbNo}), mrNo}, Case{Buttons({mbOK, mbCancel}), mrCancel},
                        Case{Buttons({mbYes, mbNo, mbCancel}), mrNo}, Case{Buttons({mbOK}), mrOk}}) {
    TMessageRequest request{QStringLiteral("Overwrite?"), TMessageKind::Confirmation, c.buttons};
    EXPECT_EQ(presenter.ShowMessage(request), c.answer);
  }
  // Four questions were answered by now, so answering a question does not fail a run; the error
  // message below does.
  EXPECT_FALSE(ConsoleRunFailed());
  TMessageRequest error{QStringLiteral("Cannot open"), TMessageKind::Error, Buttons({mbOK})};
  EXPECT_EQ(presenter.ShowMessage(error), mrOk);
  EXPECT_TRUE(ConsoleRunFailed());
  ResetConsoleRunFailed();
}

// Errors carry no label of their own, and ErrorLines in the fixture relies on this: it takes a
// line with the program's name and none of the three labels for an error.
TEST(ConsolePresenter, MessagesBeginWithTheProgramsNameAndAreToldApartByTheirLabel) {
  const struct {
    TMessageKind kind;
    const char* line;
  } cases[] = {
      {TMessageKind::Error, "lumetra: Cannot open"},
      {TMessageKind::Warning, "lumetra: warning: Cannot open"},
      {TMessageKind::Confirmation, "lumetra: question: Cannot open"},
      {TMessageKind::Information, "lumetra: note: Cannot open"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConsoleMessageLine(c.kind, QStringLiteral("Cannot open")), c.line);
}

// The last case differs from a real notice only in "The" for "This" and must not count as one, so
// a message that merely resembles a notice is not mistaken for it.
TEST(ConsoleMessages, QtsNoticesAboutTheMissingDisplayAreToldApart) {
  const struct {
    const char* text;
    bool notice;
  } cases[] = {
      {"This plugin does not support propagateSizeHints()", true},
      {"This plugin does not support raise()", true},
      {"QPainter::begin: Paint device returned engine == 0, type: 1", true},
      {"QPainter::setPen: Painter not active", true},
      {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", true},
      {"Stored data of channel 1 not loaded: Stream read error", false},
      {"Demo measurement failed", false},
      {"The plugin does not support raise()", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsQtDisplayNotice(QString::fromLatin1(c.text)), c.notice) << c.text;
}

// Each test gets its own folder, while several runs within one test share it, together with the
// settings that an earlier run left there.
class ConsoleRunTest : public ::testing::Test {
 protected:
  ConsoleRun Run(const QStringList& arguments) { return RunConsole(dir, arguments); }
  QTemporaryDir dir;
};

TEST_F(ConsoleRunTest, AFirstRunFinishesItsStartupAndSucceeds) {
  const ConsoleRun run = Run({});
  EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
  // The time is only printed, not checked, as it depends on the machine.
  std::printf("A console run took %lld ms to exit.\n", static_cast<long long>(run.milliseconds));
  // The first-run question was cancelled: nothing was written, the next start asks again.
  const ConsoleRun again = Run({});
  EXPECT_EQ(again.exitCode, 0) << again.errors.constData();
}

TEST_F(ConsoleRunTest, AMissingDesktopFailsTheRunAndIsNamed) {
  const ConsoleRun run = Run({"-d", dir.filePath("missing.kxs")});
  EXPECT_EQ(run.exitCode, 1);
  // An exit code of 1 could have another cause, so the message must name the file too.
  EXPECT_TRUE(run.errors.contains("missing.kxs")) << run.errors.constData();
}

TEST_F(ConsoleRunTest, AFileThatCannotBeLoadedFailsTheRun) {
  QFile file(dir.filePath("garbage.kxs"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("no chunk file");
  // Closing writes out the buffered text; the program is another process and has to find it on
  // disk.
  file.close();
  const ConsoleRun run = Run({"-l", file.fileName()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.errors.contains("garbage.kxs")) << run.errors.constData();
}

// A desktop of two stored demo instruments, written through the chunk API.
QString WriteDemoDesktop(const QString& path) {
  {
    // The inner block releases the stream before the function returns, so the caller can hand a
    // finished file to the program.
    const ComPtr<TIFFStream> file = OpenIFFFile(path, fmCreate);
    PChunkItem desk = file->AddStdChunkIn(file->Root(), iffid::RIFF, iffid::DESK);
    for (int32_t channels : {2, 4}) {
      // Each instrument starts from fresh copies of the desktop chunk and the flag, so whatever
      // one save leaves in them has no effect on where the next is written.
      PChunkItem chunk = desk;
      bool parent = true;
      CreateDemoScope(channels)->SaveToIFFStream(file.get(), chunk, parent, 0);
    }
  }
  // Creating the demo instruments also put them on this process's device list; they are removed so
  // that they do not remain for later tests.
  GetDeviceList().Items().Clear();
  return path;
}

TEST_F(ConsoleRunTest, ADesktopLoadsWithDemoInstrumentsStandingInForTheStoredOnes) {
  const ConsoleRun run = Run({"-d", WriteDemoDesktop(dir.filePath("bench.kxs"))});
  EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
  // The run tells about the stand-ins, and nothing in it reads like a failure.
  EXPECT_TRUE(run.errors.contains("lumetra: note: ")) << run.errors.constData();
  EXPECT_TRUE(run.errors.contains("demo instrument")) << run.errors.constData();
  // Notes are allowed here, as ErrorLines leaves them out; an unlabelled line would be an error.
  EXPECT_EQ(ErrorLines(run.errors), QByteArrayList()) << run.errors.constData();
  for (const char* failure : {"warning: ", "lost", "again"})
    EXPECT_FALSE(run.errors.contains(failure)) << failure << " in " << run.errors.constData();
}

// After "--" nothing is a switch: the items are operands, which the program takes none of, and
// "--" itself is no unknown switch.
TEST_F(ConsoleRunTest, ADoubleDashEndsTheSwitches) {
  const QString desk = WriteDemoDesktop(dir.filePath("bench.kxs"));
  // A "--" with nothing after it changes nothing: the desktop before it loads as usual.
  const ConsoleRun ended = Run({"-d", desk, "--"});
  EXPECT_EQ(ended.exitCode, 0) << ended.errors.constData();
  for (const char* const sw : {"-SaveAll", "-d"}) {
    // Both items after "--" are refused, the one that looks like a switch and the file name, which
    // makes two errors. "--" itself adds none.
    const ConsoleRun operands = Run({"--", sw, "run.kxs"});
    EXPECT_EQ(operands.exitCode, 1);
    const QByteArrayList errors = ErrorLines(operands.errors);
    ASSERT_EQ(errors.size(), 2) << operands.errors.constData();
    EXPECT_TRUE(errors[0].contains("\"" + QByteArray(sw) + "\" follows no switch")) << operands.errors.constData();
    EXPECT_TRUE(errors[1].contains("\"run.kxs\" follows no switch")) << operands.errors.constData();
    // Shows that "-SaveAll" was not carried out in spite of the refusal.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("run.kxs")));
  }
}

TEST_F(ConsoleRunTest, ADesktopThatCannotBeLoadedFailsTheRun) {
  // Instrument settings are no desktop.
  const QString name = dir.filePath("settings.kxs");
  {
    const ComPtr<TIFFStream> file = OpenIFFFile(name, fmCreate);
    // A well-formed chunk file whose outer chunk is of the wrong kind, so the run fails on the
    // content and not on a damaged file.
    file->AddStdChunkIn(file->Root(), iffid::RIFF, iffid::INST);
  }
  const ConsoleRun run = Run({"-d", name});
  EXPECT_EQ(run.exitCode, 1);
  // Said as GNU programs say their errors: the program's name first.
  const QByteArrayList errors = ErrorLines(run.errors);
  // One failure gives one line, not a second one from a caller that reports it again.
  ASSERT_EQ(errors.size(), 1) << run.errors.constData();
  EXPECT_TRUE(errors.front().contains("settings.kxs")) << run.errors.constData();
  EXPECT_FALSE(run.errors.contains("Error")) << run.errors.constData();
}

TEST_F(ConsoleRunTest, SettingsFilesForInstrumentsLoadWithoutADesktop) {
  const QString name = dir.filePath("scope.kxs");
  {
    const ComPtr<TIFFStream> file = OpenIFFFile(name, fmCreate);
    // The instrument is written directly under the root and not inside a desktop chunk, which
    // makes this a settings file.
    PChunkItem chunk = file->Root();
    bool parent = true;
    CreateDemoScope(2)->SaveToIFFStream(file.get(), chunk, parent, 0);
  }
  GetDeviceList().Items().Clear();
  // Runs one after another in the same folder: for one instrument, for all, for none in particular
  // and the general load switch. No desktop is given, and each must still succeed.
  for (const char* sw : {"-s0", "-sa", "-s", "-l"}) {
    const ConsoleRun run = Run({QString::fromLatin1(sw), name});
    EXPECT_EQ(run.exitCode, 0) << sw << ": " << run.errors.constData();
    EXPECT_EQ(ErrorLines(run.errors), QByteArrayList()) << sw << ": " << run.errors.constData();
  }
}

// Everything the run left in the settings folder, as one text.
QByteArray SettingsText(const QString& folder) {
  // The order of the files does not matter, since the text is only searched for names. A file that
  // cannot be opened is skipped.
  QByteArray text;
  QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly)) text += file.readAll();
  }
  return text;
}

// A script learns of a failure only from the exit code and the messages: a run that was asked to
// load or save something and did not fails and names it.
TEST_F(ConsoleRunTest, ARunThatLoadsOrSavesNothingItWasAskedToFailsNamingIt) {
  const QString desk = WriteDemoDesktop(dir.filePath("bench.kxs"));
  // An object file of one signal object, which is no desktop.
  const QString object = dir.filePath("sig.kxo");
  {
    const ComPtr<TIFFStream> file = OpenIFFFile(object, fmCreate);
    file->AddStdChunkIn(file->Root(), iffid::RIFF, iffid::SRC);
  }
  // The second member lists what the error stream must contain, usually the switch and the file it
  // was given.
  struct Case {
    QStringList arguments;
    std::vector<const char*> named;
  };
  const Case cases[] = {
      {{"-d", desk, "-SaveObj", "o.kxo"}, {"-SaveObj", "o.kxo"}},
      {{"-d", desk, "-SaveObj", "o.kxs,Index=3"}, {"-SaveObj", "o.kxs"}},
      {{"-d", desk, "-SaveScp", "s.kxs,Index=3"}, {"-SaveScp", "s.kxs"}},
      {{"-d", desk, "-SaveImg", "g.tiff"}, {"-SaveImg", "g.tiff"}},
      {{"missing.kxo", "-SaveObj", "x.csv"}, {"missing.kxo", "x.csv"}},
      {{"-d", object}, {"sig.kxo"}},
      {{"-d", desk, "-SaveSpc", "typo.csv"}, {"\"-SaveSpc\""}},
  };
  // The cases cover unsuitable file types, selections that match nothing, missing or wrong input
  // and an unknown switch. The desktop holds two instruments, for example, so "Index=3" for
  // "-SaveScp" finds none.
  for (const Case& c : cases) {
    const ConsoleRun run = Run(c.arguments);
    const std::string shown = c.arguments.join(u' ').toStdString() + ": " + run.errors.toStdString();
    EXPECT_EQ(run.exitCode, 1) << shown;
    for (const char* name : c.named) EXPECT_TRUE(run.errors.contains(name)) << name << " in " << shown;
  }
  // Checked once after all the runs, which share the folder: a file written by any of them would
  // still be there.
  for (const char* name : {"o.kxo", "o.kxs", "s.kxs", "g.tiff", "x.csv", "typo.csv"})
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name;
}

TEST_F(ConsoleRunTest, SavingAndLoadingLeaveTheUsersRecentFilesAlone) {
  const QString desk = WriteDemoDesktop(dir.filePath("bench.kxs"));
  // Loads one file and saves two, so both ways into a list of recent files are used. "-SaveAll"
  // gets the name without an extension and writes run.kxs.
  const ConsoleRun run = Run({"-d", desk, "-SaveAll", "run", "-SaveImg", "graph.png"});
  EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
  EXPECT_TRUE(QFileInfo(dir.filePath("run.kxs")).size() > 0);
  EXPECT_TRUE(QFileInfo(dir.filePath("graph.png")).size() > 0);
  // RunConsole points the program's configuration folder here, so these are the run's own settings
  // and not those of the user who runs the tests.
  const QByteArray settings = SettingsText(dir.filePath("XDG_CONFIG_HOME"));
  EXPECT_FALSE(settings.contains("run.kxs")) << settings.constData();
  EXPECT_FALSE(settings.contains("bench.kxs")) << settings.constData();
}

}  // namespace
