/*
 * Drives the main window's file commands and checks what they leave on disk, in the desktop's file
 * information and in the recent list. Most tests save a desktop first, arrange the answer to the
 * save dialog with AnswerSave, trigger an action by name and then look at what the dialog showed.
 * A live source added after a save serves as a marker that must vanish when the workspace is
 * loaded or closed. Mail is caught by a replaced sender and collected in a list. The last two
 * tests need no window and check how the mail program is called.
 */
#include "main/tests/loading_fixture.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/routines/check_save_dialog.h"
#include "coregui/uibase/send_mail.h"
#include "main/desktop_file_info.h"
#include "main/desktop_writer.h"
#include "main/file_commands.h"
#include "services/recent_files.h"
#include "services/user_presets.h"
#include "signals/custom_source.h"
#include "signals/signal_registry.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace {

// The least a signal needs to be registered and counted among the active signals; its behaviour is
// that of TCustomSource.
class TCommandSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6E0B7D1C-2A35-4F48-9B61-0C7D8E9FA201}");
  static constexpr const char* kClassName = "TCommandSource";
  explicit TCommandSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TCommandSource>(); }
};

// What the save dialog showed, and how the user answered it.
struct TSaveDialogSeen {
  int shown = 0;
  QString checkText, description, fileField, typedName;
  // Starts as true, so a test expecting a cleared box passes only if a dialog was really read.
  bool checked = true;
};

class FileCommandsTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    AvailableSignals().AddLocalSignal(SignalClassOf<TCommandSource>(), "Command source", signal_kind::Source, 0);
    // The sender captures this fixture, so TearDown must put the previous one back before the
    // fixture is gone. Returning true reports the mail as sent.
    previousSender = SetMailSender([this](const TMailMessage& message) {
      mails.push_back(message);
      return true;
    });
  }
  void TearDown() override {
    SetMailSender(previousSender);
    LoadingTest::TearDown();
  }
  // Answers the next save dialogs with fileName (empty: cancel), the description typed and the box.
  void AnswerSave(const QString& fileName, const QString& description = QString(), bool withoutData = false) {
    // Runs when a dialog opens, long after AnswerSave has returned, so the arguments are captured
    // by copy. It stays in place for later dialogs until the next AnswerSave. A dialog of another
    // kind makes the cast throw.
    presenter->OnDialog = [=, this](QDialog& dialog) {
      auto& save = dynamic_cast<TCheckSaveDialog&>(dialog);
      ++seen.shown;
      // What the dialog offers is read before the answer changes it, so a cancelled dialog is
      // recorded as well.
      seen.checkText = save.CheckText();
      seen.description = save.Description();
      seen.checked = save.Checked();
      seen.fileField = save.selectedFiles().value(0);
      if (const auto* edit = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) seen.typedName = edit->text();
      if (fileName.isEmpty()) return false;
      save.selectFile(fileName);
      // Null and empty differ: a null description, the default, keeps the text the dialog offered,
      // while an empty one would clear it.
      if (!description.isNull()) save.SetDescription(description);
      save.SetChecked(withoutData);
      return true;
    };
  }
  void Trigger(const char* action) { form->FindAction(QString::fromLatin1(action))->trigger(); }
  // The returned pointer is the test's own reference, so the source object outlives its removal
  // from the active signals.
  ComPtr<TCommandSource> LiveSource() {
    const ComPtr<TCommandSource> source(NewObject<TCommandSource>(nullptr));
    ActiveSignals().Add(source.get());
    return source;
  }
  // Gives 0xFFFF both when the file does not open and when it holds no SAVO entry, so neither can
  // pass for options of 0.
  static uint32_t SavedOptions(const QString& path) {
    const ComPtr<TIFFStream> file = OpenIFFFile(path);
    return file ? TIFFHelper(file.get(), file->Root()->pDeeper).ReadDWORD(iffid::SAVO, 0xFFFF) : 0xFFFF;
  }

  TSaveDialogSeen seen;
  std::vector<TMailMessage> mails;
  TMailSender previousSender;
};

TEST_F(FileCommandsTest, SaveWritesTheCurrentFileWithDataWithoutAsking) {
  const QString path = Path("work/bench.kxs");
  // Saved without data first: the 0 read at the end then proves that the command wrote the file
  // again, and did not carry the old option over.
  SaveDesktopToFile(*form, path, QStringLiteral("bench"), kWithoutData, false);
  // Would cancel a dialog if one came up; shown, still 0, tells that none did.
  AnswerSave({});
  Trigger("FAcSaveDesktop");
  EXPECT_EQ(seen.shown, 0);
  EXPECT_EQ(SavedOptions(path), 0u);
  EXPECT_EQ(DesktopFileInfo(*form).wsDescription, "bench");
}

TEST_F(FileCommandsTest, SaveAsksForANameWhenTheCurrentFileCannotTakeIt) {
  struct Case {
    const char* name;
    bool readOnly;
    bool automatic;
    const char* field;  // the dialog's file, with the default extension; empty: none, only the folder
  };
  // Three reasons to ask: the file is read-only, it has the old extension, or it was saved
  // automatically. In the second case legacy.SET is proposed as legacy.kxs; in the third no name
  // is proposed.
  const Case cases[] = {
      {"locked.kxs", true, false, "locked.kxs"},
      {"legacy.SET", false, false, "legacy.kxs"},
      {"AutoSaved.kxs", false, true, ""},
  };
  for (const Case& c : cases) {
    const QString current = Path(QStringLiteral("work/") + c.name);
    SaveDesktopToFile(*form, current, {}, 0, c.automatic);
    if (c.readOnly) QFile(current).setPermissions(QFileDevice::ReadOwner);
    // For a user such as root the file stays writable, so the command would rightly save without
    // asking and the case proves nothing.
    if (c.readOnly && QFileInfo(current).isWritable()) continue;  // rights that ignore file modes
    // The record is shared by the cases, so it is cleared to make the count of 1 hold for each.
    seen = {};
    const QString chosen = Path(QStringLiteral("work/chosen-%1.kxs").arg(c.name));
    AnswerSave(chosen);
    Trigger("FAcSaveDesktop");
    EXPECT_EQ(seen.shown, 1) << c.name;
    if (*c.field)
      EXPECT_EQ(QFileInfo(seen.fileField).fileName(), QString::fromLatin1(c.field)) << c.name;
    else
      EXPECT_TRUE(QFileInfo(seen.fileField).isDir()) << c.name;
    EXPECT_TRUE(QFileInfo::exists(chosen)) << c.name;
    // The chosen file becomes the current one, so the next plain save goes there.
    EXPECT_EQ(DesktopFileInfo(*form).wsFileName, chosen) << c.name;
  }
}

TEST_F(FileCommandsTest, TheSaveDialogOffersTheDescriptionAndAClearedNoDataBox) {
  SaveDesktopToFile(*form, Path("work/first.kxs"), QStringLiteral("first notes"), kWithoutData, false);
  AnswerSave(Path("work/second.kxs"), QStringLiteral("second notes"), true);
  Trigger("FAcSaveDesktopAs");
  EXPECT_EQ(seen.checkText, UIString(KXID_SAVE_WITHOUT_DATA));
  // The current file was saved without data, yet the box starts cleared: the choice must be made
  // anew for each save.
  EXPECT_FALSE(seen.checked);
  EXPECT_EQ(seen.description, "first notes");
  EXPECT_EQ(DesktopFileInfo(*form).wsDescription, "second notes");
  EXPECT_EQ(SavedOptions(Path("work/second.kxs")), kWithoutData);

  // Without a description the dialog shows the default text, which is stored as none.
  DesktopFileInfo(*form).wsDescription.clear();
  // No description is given, so the dialog is accepted with the text it filled in itself.
  AnswerSave(Path("work/third.kxs"));
  Trigger("FAcSaveDesktopAs");
  EXPECT_EQ(seen.description, UIString(KXID_DESCRIPTION));
  EXPECT_TRUE(DesktopFileInfo(*form).wsDescription.isEmpty());
}

// "lumetra -d desk.kxs" names the desktop relatively: the dialog proposes its name in its folder.
TEST_F(FileCommandsTest, SaveAsProposesADesktopNamedRelativelyInItsFolder) {
  // A relative name is resolved against the current directory, so the folder expected below holds
  // only while that is the work folder.
  SaveDesktopToFile(*form, QStringLiteral("desk.kxs"), {}, 0, false);
  AnswerSave({});
  Trigger("FAcSaveDesktopAs");
  EXPECT_EQ(seen.typedName, QStringLiteral("desk"));
  EXPECT_EQ(QFileInfo(seen.fileField).absolutePath(), QFileInfo(Path("work")).absoluteFilePath());
}

TEST_F(FileCommandsTest, ACancelledDialogSavesAndSendsNothing) {
  AnswerSave({});
  Trigger("FAcEmail");
  EXPECT_EQ(seen.shown, 1);
  EXPECT_TRUE(mails.empty());
  // The single dialog shows that the command got as far as asking; the empty folder shows that it
  // stopped there.
  EXPECT_EQ(QDir(Path("work")).entryList(QDir::Files), QStringList());
}

TEST_F(FileCommandsTest, SaveAndEmailAttachesTheSavedFileForTheMailProgram) {
  AnswerSave(Path("work/mailed.kxs"), QStringLiteral("scope on pin 4"));
  Trigger("FAcEmail");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].Attachment, Path("work/mailed.kxs"));
  // The body is a fixed first line, the label of the description and the text typed in the dialog,
  // parted by blank lines. Recipient and subject stay empty for the user to fill in, with
  // ShowDialog set.
  EXPECT_EQ(mails[0].Body,
            "Automatically generated email message.\r\n\r\n" + UIString(KXID_DESCRIPTION) + ":\r\n\r\nscope on pin 4");
  EXPECT_TRUE(mails[0].Subject.isEmpty());
  EXPECT_TRUE(mails[0].RecipientAddress.isEmpty());
  EXPECT_TRUE(mails[0].ShowDialog);
}

TEST_F(FileCommandsTest, AnUncreatableTargetIsReportedAndChangesNothing) {
  SaveDesktopToFile(*form, Path("work/kept.kxs"), QStringLiteral("kept"), 0, false);
  // The folder "missing" does not exist and saving does not create it, so opening the target
  // fails.
  AnswerSave(Path("work/missing/new.kxs"));
  Trigger("FAcEmail");
  // value(0) yields an empty string when no message came, so the check fails instead of reading
  // past the end of the list.
  EXPECT_EQ(presenter->Messages.value(0), "Cannot create file \"" + Path("work/missing/new.kxs") + "\".");
  EXPECT_TRUE(mails.empty());
  // File name and description may be replaced only after a successful save, or a later plain save
  // would aim at a file that was not written.
  EXPECT_EQ(DesktopFileInfo(*form).wsFileName, Path("work/kept.kxs"));
  EXPECT_EQ(DesktopFileInfo(*form).wsDescription, "kept");
}

TEST_F(FileCommandsTest, ReloadAndRecentFilesLoadTheDesktopAgain) {
  const QString path = Path("work/reload.kxs");
  SaveDesktopToFile(*form, path, {}, 0, false);
  // Added after the save, so the file does not contain it and a count of 0 means the workspace was
  // replaced by the file's content.
  const ComPtr<TCommandSource> extra = LiveSource();
  Trigger("FAcReload");
  EXPECT_EQ(ActiveSignals().Count(), 0);
  const ComPtr<TCommandSource> again = LiveSource();
  form->RecentFiles().OnClick(path);
  EXPECT_EQ(ActiveSignals().Count(), 0);
  EXPECT_EQ(DesktopFileInfo(*form).wsFileName, path);
}

TEST_F(FileCommandsTest, CloseEmptiesTheWorkspaceButKeepsTheInstrumentsOpen) {
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  SaveDesktopToFile(*form, Path("work/closing.kxs"), QStringLiteral("notes"), 0, false);
  const ComPtr<TCommandSource> source = LiveSource();
  Trigger("FAcCloseFile");
  EXPECT_EQ(ActiveSignals().Count(), 0);
  // The signals are gone while the scope remains: closing a file clears the workspace, not the
  // list of open instruments.
  EXPECT_EQ(GetOpenInstruments().size(), 1u);
  EXPECT_TRUE(DesktopFileInfo(*form).wsFileName.isEmpty());
  EXPECT_TRUE(DesktopFileInfo(*form).wsDescription.isEmpty());
  EXPECT_EQ(form->windowTitle(), form->SoftwareName());
  // Without a current file there is nothing to load again.
  EXPECT_FALSE(form->FindAction("FAcReload")->isEnabled());
}

TEST_F(FileCommandsTest, UserPresetsAreSavedAndLoadedAsAutomaticFiles) {
  const QString preset = Path("work/Preset1.kxs");
  form->UserPresets().OnSavePreset(&form->UserPresets(), preset);
  EXPECT_TRUE(QFileInfo::exists(preset));
  // A preset counts as an automatic file, which keeps it out of the recent list.
  EXPECT_TRUE(DesktopFileInfo(*form).bIsHiddenFile);
  EXPECT_TRUE(form->RecentFiles().Items().isEmpty());
  const ComPtr<TCommandSource> source = LiveSource();
  form->UserPresets().OnLoadPreset(&form->UserPresets(), preset);
  EXPECT_EQ(ActiveSignals().Count(), 0);
  // Loading must mark the file as automatic again, since the flag describes the file that is now
  // current.
  EXPECT_TRUE(DesktopFileInfo(*form).bIsHiddenFile);
}

TEST_F(FileCommandsTest, TheRecentListWritesItsEntriesAndDeletesTheRest) {
  {
    TAppIniAccess ini;
    // Five old entries against three new ones, so two stale keys are left over unless the save
    // deletes them.
    for (int i = 1; i <= 5; ++i) ini->WriteString("Recent files", QStringLiteral("MRU%1").arg(i), "old");
  }
  // The latest name goes to the front: adding c, b, a stores a as MRU1 and c as MRU3.
  for (const char* name : {"c.kxs", "b.kxs", "a.kxs"}) form->RecentFiles().Add(Path(QStringLiteral("work/") + name));
  SaveRecentFiles(*form, true);
  TMemIniFile written(ConfigIni());
  // Reads 5 with three names in the list, so Count is not the number of entries written.
  EXPECT_EQ(written.ReadInteger("Recent files", "Count", 0), 5);
  EXPECT_TRUE(written.ReadBool("Recent files", "Embedded", false));
  EXPECT_EQ(written.ReadString("Recent files", "MRU1", {}), Path("work/a.kxs"));
  EXPECT_EQ(written.ReadString("Recent files", "MRU3", {}), Path("work/c.kxs"));
  EXPECT_FALSE(written.ValueExists("Recent files", "MRU4"));
  EXPECT_FALSE(written.ValueExists("Recent files", "MRU5"));
}

TEST_F(FileCommandsTest, DescriptionSwitchesSetTheDesktopsTextsAndLeaveTheList) {
  TParamStrings& params = GetAppParamStrings();
  // Two switches with a value each, one introduced by a dash and one by a slash, around a switch
  // that this function does not handle.
  for (const char* item : {"-Description", "bench 3", "-x", "/ZUDERER", "REF-7"})
    params.Append(QString::fromLatin1(item));
  ApplyDescriptionSwitches(*form, params);
  EXPECT_EQ(DesktopFileInfo(*form).wsDescription, "bench 3");
  EXPECT_EQ(DesktopFileInfo(*form).wsReference, "REF-7");
  // Both switches are removed together with their values: of the five items added only "-x" is
  // left, behind the one entry that was there before.
  EXPECT_EQ(params.Count(), 2);
  EXPECT_EQ(params[1], "-x");
}

TEST(SendMail, TheMailProgramGetsAnArgumentListThatNoTextCanTurnIntoAnOption) {
  TMailMessage message;
  message.Subject = "--attach=/etc/passwd";
  message.Body = "a; rm -rf ~";
  message.Attachment = "/tmp/d.kxs";
  message.RecipientAddress = "-x@example.org";
  // Every text is a whole argument behind the option it belongs to, so the subject
  // "--attach=/etc/passwd" is read as the value of --subject, and no shell splits the body at its
  // semicolon. The recipient has no option before it; the mailto: prefix keeps its leading dash
  // from starting the argument.
  EXPECT_EQ(MailProgramArguments(message), QStringList({"--subject", "--attach=/etc/passwd", "--body", "a; rm -rf ~",
                                                        "--attach", "/tmp/d.kxs", "mailto:-x@example.org"}));
}

TEST(SendMail, AMissingMailProgramRaisesTheMailError) {
  const QByteArray path = qgetenv("PATH");
  QTemporaryDir empty;
  // With an empty folder as the whole search path no mail program can be found, whatever the
  // machine has installed.
  qputenv("PATH", empty.path().toLocal8Bit());
  try {
    SendMail({});
    ADD_FAILURE() << "no error without a mail program";
  } catch (const std::exception& e) {
    // The text ends with the system's message and the negated error number: "No such file or
    // directory" is error 2, shown as -2.
    EXPECT_EQ(std::string(e.what()), "Error sending mail. MAPI error code No such file or directory (-2)");
  }
  // PATH belongs to the whole process, so tests that run later and start programs depend on it
  // being put back.
  qputenv("PATH", path);
}

}  // namespace
