/*
 * Checks how files are sorted into kinds by name and content, how command-line names and desktop
 * switches turn into files to load, and what the user reads when a document does not open. The
 * tests write tiny files into a temporary directory and pass their paths to the functions under
 * test. The document test replaces the launcher and collects the messages, so no outside program
 * starts.
 */
#include "main/desktop_switches.h"
#include "main/documents.h"
#include "main/file_kinds.h"
#include "main/param_strings.h"

#include "coregui/tests/scripted_dialog_presenter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct FileKindsTest : ::testing::Test {
  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.filePath(name); }
  QString Write(const QString& name, const QByteArray& bytes = "x") const {
    QFile file(Path(name));
    // EXPECT, not ASSERT: a fatal assertion returns without a value and would not compile in a
    // function returning QString.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return Path(name);
  }
  // The smallest chunk file of a form type.
  QString WriteChunkFile(const QString& name, const char* form) const {
    // The size counts only what follows it, so 4 covers just the form type and the file ends after
    // 12 bytes.
    QByteArray bytes("RIFF");
    const uint32_t size = 4;
    bytes.append(reinterpret_cast<const char*>(&size), 4);
    bytes.append(form, 4);
    return Write(name, bytes);
  }
};

TEST_F(FileKindsTest, ADatFileIsLegacyOnlyBesideItsGegFile) {
  const QString dat = Write("scope.DAT");
  EXPECT_FALSE(IsLegacyFile(dat));
  Write("scope.GEG");
  EXPECT_TRUE(IsLegacyFile(dat));
  // Neither other.set nor run.KxIdx is ever written, so these kinds have to be decided by name
  // alone.
  EXPECT_TRUE(IsLegacyFile(Path("other.set")));
  EXPECT_TRUE(IsDesktopFile(Path("other.set")));
  EXPECT_TRUE(IsRecordingIndexFile(Path("run.KxIdx")));
}

TEST_F(FileKindsTest, ChunkFilesAreToldApartByTheirFormType) {
  const QString desktop = WriteChunkFile("a.kxs", "DESK");
  const QString settings = WriteChunkFile("b.kxs", "INST");
  const QString object = WriteChunkFile("c.kxo", "SINK");
  const QString misnamed = WriteChunkFile("d.kxs", "SINK");
  const QString garbage = Write("e.kxs", "not a chunk file");
  EXPECT_TRUE(IsDesktopFile(desktop));
  EXPECT_FALSE(IsDesktopFile(settings));
  EXPECT_TRUE(IsInstrumentSettingsFile(settings));
  EXPECT_TRUE(IsObjectFile(object));
  EXPECT_FALSE(IsObjectFile(misnamed));  // the object-file extension is needed too
  EXPECT_TRUE(IsLoadableFile(misnamed));
  EXPECT_FALSE(IsLoadableFile(garbage));
  EXPECT_FALSE(IsLoadableFile(Path("missing.kxs")));
}

TEST_F(FileKindsTest, CommandLineNamesTryTheDefaultExtensionAndThenTheProgramsFolder) {
  InitAppParamStrings({Path("lumetra")});
  const QString withExtension = Write("setup.kxs");
  EXPECT_EQ(ResolveParamFileName(withExtension), withExtension);
  EXPECT_EQ(ResolveParamFileName(Path("setup")), withExtension);
  // The current directory is moved so that the bare name "setup" has to be found through the
  // folder of the program path given above. It belongs to the whole process and is therefore put
  // back.
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(QDir::tempPath());
  EXPECT_EQ(QFileInfo(ResolveParamFileName("setup")).canonicalFilePath(), QFileInfo(withExtension).canonicalFilePath());
  QDir::setCurrent(cwd);
  EXPECT_EQ(ResolveParamFileName(Path("nothing")), QString());
}

TEST_F(FileKindsTest, OnlyTheFirstDesktopSwitchStaysAndMissingFilesAreReported) {
  const QString a = WriteChunkFile("a.kxs", "DESK");
  const QString b = WriteChunkFile("b.kxs", "DESK");
  // "-D" counts as a second "-d" and goes with its file, while "-DeleteRef" only begins with the
  // same letter and must stay. "-s0" goes because its file does not exist.
  TAppParamStrings params({"lumetra", "-d", a, "-D", b, "-DeleteRef", "x", "-s0", Path("gone.kxs"), "-l", b});
  const QStringList messages = CheckDesktopSwitches(params);
  EXPECT_EQ(params.Items(), QStringList({"lumetra", "-d", a, "-DeleteRef", "x", "-l", b}));
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0], "More than one desktop switch found in parameters. Rest will be ignored.");
  EXPECT_TRUE(messages[1].endsWith(" \"" + Path("gone.kxs") + "\"")) << qPrintable(messages[1]);

  QString desktop;
  // Taking consumes: the first call removes "-d" with its file, the second finds "-l", and the
  // third has nothing left.
  ASSERT_TRUE(TakeDesktopFromParams(params, desktop));
  EXPECT_EQ(desktop, a);
  EXPECT_EQ(params.Items(), QStringList({"lumetra", "-DeleteRef", "x", "-l", b}));  // "l" stays for its own handling
  ASSERT_TRUE(TakeDesktopFromParams(params, desktop));                              // now the "l" desktop
  EXPECT_EQ(desktop, b);
  EXPECT_FALSE(TakeDesktopFromParams(params, desktop));
}

TEST(Documents, LauncherFailuresAreExplainedInTheShellsWords) {
  EXPECT_EQ(ShellExecuteErrorText(31), "There is no application associated with the given file name extension.");
  EXPECT_EQ(ShellExecuteErrorText(11).count(QChar(0xFFFD)), 1);
  // ShellExecute reports success with values above 32, so 33 has no error text. 1 lies among the
  // failures but has no text either.
  EXPECT_EQ(ShellExecuteErrorText(33), QString());
  EXPECT_EQ(ShellExecuteErrorText(1), QString());

  QTemporaryDir dir;
  const QString pdf = dir.filePath("manual.PDF");
  QFile(pdf).open(QIODevice::WriteOnly);
  TScopedDialogPresenter presenter;
  QStringList launched;
  int32_t answer = 31;
  // The launcher reads answer by reference, so each assignment below sets the result of the next
  // launch.
  SetDocumentLauncher([&](const QString& name) {
    launched << name;
    return answer;
  });
  OpenDocument(pdf);
  answer = 2;
  OpenDocument(pdf);
  answer = 42;
  OpenDocument(pdf);
  OpenDocument(dir.filePath("missing.pdf"));
  // The launcher refers to locals of this test and must be removed before they go.
  SetDocumentLauncher(nullptr);
  EXPECT_EQ(launched, QStringList({pdf, pdf, pdf}));  // the name as one argument, never through a shell
  // Four calls give three messages: 31 and 2 fail, 42 succeeds silently, and the missing file is
  // reported without a launch.
  ASSERT_EQ(presenter->Messages.size(), 3);
  EXPECT_TRUE(presenter->Messages[0].startsWith("No program is associated with PDF files.\r\n(There is no"));
  EXPECT_TRUE(presenter->Messages[1].startsWith("Cannot open \"" + pdf + "\"\r\n(The specified file was not found.)"));
  EXPECT_EQ(presenter->Messages[2], "\"" + dir.filePath("missing.pdf") + "\" does not exist.");
}

}  // namespace
