// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving a generator: which commands ask for a file, the remembered file and chunk,
// the save dialog's check box and the remembered file type.
#include "generator/generator_files.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "signals/save_options.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "core/tasks/task_system.h"
#include "core/iff/iff_ids.h"
#include "core/objects/common_interfaces.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "coregui/iff/iff_open_dialog.h"
#include "coregui/iff/iff_tree.h"
#include "coregui/routines/check_save_dialog.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/send_mail.h"
#include "generator/demo_fg.h"
#include "generator/generator_file_actions.h"
#include "generator/tests/test_application.h"
#include "sinks/files/object_file_info.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Runs the generator's file commands without a user: the presenter passes each dialog to a
// handler, which fills it in and returns whether it counts as accepted. Tests steer the handler
// through checkOnSave and filterToChoose and read back what it saw, or install a handler of their
// own.
class GeneratorFilesTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    EnsureGeneratorTestApplication();
    InitializeKXStrings();
    BuildFileFilters();
    InitializeAppIni();
    InitializeTaskSystem(2);
    // The generator is created last and released first in TearDown, so the ini file and the task
    // system exist for its whole life.
    generator = ComPtr<TDemoFG>(NewObject<TDemoFG>(QStringLiteral("QV5")));
    // Answers a save dialog with the test's file.
    presenter->OnDialog = [this](QDialog& dialog) {
      if (auto* save = dynamic_cast<TCheckSaveDialog*>(&dialog)) {
        // The box is read before it is changed, so the list holds what the program proposed and
        // not the test's answer.
        saveDialogChecked << save->Checked();
        save->selectFile(SavedFile());
        save->SetChecked(checkOnSave);
        return true;
      }
      if (auto* open = dynamic_cast<TIFFOpenDialog*>(&dialog)) {
        // The flag starts false, so a true in datApproved can come only from the dialog's approval
        // handler.
        bool ok = false;
        open->OnApproveFile(QStringLiteral("legacy.dat"), ok);
        datApproved = ok;
        if (!filterToChoose.isEmpty()) open->selectNameFilter(filterToChoose);
        // Without a filter to choose, the open dialog is turned down. With one it is accepted,
        // although no file was selected, which is enough for tests that look at the filter alone.
        return !filterToChoose.isEmpty();
      }
      return false;
    };
  }
  void TearDown() override {
    // Dropping the reference before the task system and the ini file are closed keeps the
    // generator from outliving what it may use.
    generator = nullptr;
    FinalizeTaskSystem();
    FinalizeAppIni();
    AppEnvironmentTest::TearDown();
  }
  // Built from the working directory at each call, so the handler that picks the file and the test
  // that looks for it agree as long as the directory does not change.
  QString SavedFile() const { return QDir::current().absoluteFilePath(QStringLiteral("generator.kxo")); }
  template <class T>
  std::unique_ptr<T> BoundAction() {
    // The action is bound before it is returned, so its enabled state can be checked at once. The
    // caller owns it, while the generator stays with the fixture.
    auto action = std::make_unique<T>();
    action->SetGenerator(generator.get());
    return action;
  }

  TScopedDialogPresenter presenter;
  ComPtr<TDemoFG> generator;
  // One entry for each save dialog shown, in order. A test can thus check both the state of the
  // box and that there was just one dialog.
  QList<bool> saveDialogChecked;
  bool checkOnSave = false;
  bool datApproved = false;
  QString filterToChoose;
};

}  // namespace

TEST_F(GeneratorFilesTest, SaveAsksOnceAndReloadTakesTheRememberedChunkWithoutAsking) {
  const auto save = BoundAction<TActionGeneratorSave>();
  const auto reload = BoundAction<TActionGeneratorReLoad>();
  EXPECT_TRUE(save->isEnabled()) << "never saved: saving asks for a name";
  EXPECT_FALSE(reload->isEnabled()) << "nothing to reload yet";
  // Three different frequencies show which state a reload brings back: 5000 is the second save,
  // 1234 would mean that this save never reached the file, and 77 that the reload changed nothing.
  generator->GetCurrent()->SetFrequency(1234);
  ASSERT_TRUE(save->Execute());
  EXPECT_EQ(presenter->Dialogs, 1);
  ASSERT_TRUE(QFile::exists(SavedFile()));
  EXPECT_TRUE(reload->isEnabled());

  generator->GetCurrent()->SetFrequency(5000);
  ASSERT_TRUE(save->Execute());
  EXPECT_EQ(presenter->Dialogs, 1) << "a file that can be saved again is written without asking";

  generator->GetCurrent()->SetFrequency(77);
  ASSERT_TRUE(reload->Execute());
  EXPECT_EQ(presenter->Dialogs, 1);
  EXPECT_DOUBLE_EQ(generator->GetCurrent()->GetFrequency(), 5000);

  const auto load = BoundAction<TActionGeneratorLoad>();
  // The result is not checked, because with no filter chosen the handler turns the open dialog
  // down. What counts is that the dialog appeared, raising the count from 1 to 2.
  load->Execute();
  EXPECT_EQ(presenter->Dialogs, 2) << "load always asks";
  EXPECT_TRUE(datApproved) << "a Pravix data file is offered although it is no chunk file";
}

// A generator that goes away (unplugged, closed in the device list) takes its remembered file
// along while its window still shows the commands: they let go of it unread, and bound again
// they have nothing to reload.
TEST_F(GeneratorFilesTest, TheFileCommandsOutliveTheRememberedFileOfAGeneratorThatWentAway) {
  auto save = BoundAction<TActionGeneratorSave>();
  auto reload = BoundAction<TActionGeneratorReLoad>();
  ASSERT_TRUE(save->Execute());
  ASSERT_TRUE(reload->isEnabled());
  // Hiding the generator drops its attached file information while both actions are still bound to
  // it. TryGetFor then answers null for a missing attachment, which makes the absence testable.
  QueryAs<IHide>(generator.get())->Hide();
  ASSERT_EQ(TCustomObjectAttachment::TryGetFor<TObjectFileInfo>(generator.get()), nullptr);
  // Binding the same generator again makes the action look up the remembered file anew, and it
  // must cope with finding none.
  reload->SetGenerator(generator.get());
  EXPECT_FALSE(reload->isEnabled()) << "the file went with the generator";
  // The two actions let go in different ways: save is unbound with null before it is destroyed,
  // while reload is destroyed still bound.
  save->SetGenerator(nullptr);
  reload.reset();
  save.reset();
}

TEST_F(GeneratorFilesTest, UncheckingTheBoxClearsTheNoDataOption) {
  // The pointer is kept across the save and read again afterwards, so the command has to change
  // this very object for the test to see the cleared option.
  TObjectFileInfo* info = TCustomObjectAttachment::GetFor<TObjectFileInfo>(generator.get());
  // The names are empty, so no file is remembered, and the option is the only thing the dialog can
  // take from here.
  info->SetFileInfo(QString(), QString(), kWithoutData, 0, false);
  const auto saveAs = BoundAction<TActionGeneratorSaveAs>();
  checkOnSave = false;
  ASSERT_TRUE(saveAs->Execute());
  EXPECT_EQ(saveDialogChecked, QList<bool>{true}) << "the box shows the stored option";
  // Masking leaves the other save options open; just this bit has to be gone.
  EXPECT_EQ(info->SaveOptions() & kWithoutData, 0u);
}

TEST_F(GeneratorFilesTest, TheChosenFileTypeIsRememberedAndAnUnknownOneCountsAsNone) {
  TApplicationFiles& files = ApplicationFiles();
  const QStringList filters = files.OpenDialogNameFilters();
  ASSERT_EQ(filters.size(), 6);
  EXPECT_TRUE(filters[5].startsWith(UIString(KXID_ALL_LOADABLE_FILES)))
      << "the sixth filter takes every generator file";
  // The list counts from 0 and the remembered index from 1: filters[3] is the fourth filter and is
  // stored as 4, which leaves 0 free to mean that none was chosen.
  filterToChoose = filters[3];
  OpenGeneratorFile(QueryAs<IIFFLoadSave>(generator.get()).get(), false);
  EXPECT_EQ(files.OpenDialogFilterIndex(), 4);
  {
    // The ini access lives in its own block, so it is gone before the index is set again below.
    TAppIniAccess ini;
    // The default of 0 differs from the expected 4, so a missing entry fails the test as a wrong
    // one does.
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("Open dialog"), QStringLiteral("Last generator window file type"), 0), 4);
  }
  // There are six filters, so 99 names none of them and reads back as 0.
  files.SetOpenDialogFilterIndex(99);
  EXPECT_EQ(files.OpenDialogFilterIndex(), 0);
  // The index is put back to none so that the choice made here does not carry over to later users
  // of the shared file settings.
  files.SetOpenDialogFilterIndex(0);
}

TEST_F(GeneratorFilesTest, SaveAndEmailHandsTheSavedFileToTheMailProgram) {
  QList<TMailMessage> mails;
  // SetMailSender returns the sender it replaces, which is put back below. The lambda keeps a copy
  // of each message and returns true, so the command goes on as after a successful hand-over.
  const TMailSender previous = SetMailSender([&mails](const TMailMessage& mail) {
    mails << mail;
    return true;
  });
  const auto saveAndEmail = BoundAction<TActionGeneratorSaveAndEmail>();
  ASSERT_TRUE(saveAndEmail->Execute());
  SetMailSender(previous);
  ASSERT_EQ(mails.size(), 1);
  EXPECT_EQ(mails.front().Attachment, SavedFile());
  EXPECT_TRUE(QFile::exists(SavedFile()));
  EXPECT_TRUE(mails.front().Subject.isEmpty());
  EXPECT_EQ(mails.front().Body, QStringLiteral("Automatically generated email message.\r\n\r\n"))
      << "no description was given";
  EXPECT_TRUE(mails.front().ShowDialog);
}

TEST_F(GeneratorFilesTest, AStoredSourceWithoutItsSamplesCannotBeChosen) {
  // Receives a copy of the tree's handler while the dialog is open, so it can be called on chunks
  // made here after the dialog has gone.
  TITGetBool selectable;
  presenter->OnDialog = [&selectable](QDialog& dialog) {
    if (auto* open = dynamic_cast<TIFFOpenDialog*>(&dialog)) selectable = open->IFFTree()->OnGetSelectable;
    return false;
  };
  // The dialog is opened only to have its handler set up. The presenter answers false, so nothing
  // is loaded.
  OpenGeneratorFile(QueryAs<IIFFLoadSave>(generator.get()).get(), false);
  ASSERT_TRUE(selectable);

  struct Case {
    const char* what;
    TFourChars type;
    bool format, samples, expected;
  };
  // A source needs both parts, and the two middle rows each lack one. The generator chunk has
  // neither and may still be chosen, which shows that the demand applies to sources alone.
  const Case cases[] = {
      {"a source with format and samples", iffid::SRC, true, true, true},
      {"a source without samples", iffid::SRC, true, false, false},
      {"a source without format", iffid::SRC, false, true, false},
      {"a generator chunk", iffid::AWG, false, false, true},
  };
  for (const Case& c : cases) {
    // The memory is declared before the stream that works on it, so it is destroyed after it. Each
    // case gets a new pair, so chunks of one case cannot count for the next.
    TMemoryStream memory;
    const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
    const PChunkItem chunk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, c.type);
    // The content is arbitrary, since these cases differ only in which chunks are present.
    const char bytes[4] = {1, 2, 3, 4};
    if (c.format) iff->WriteChunkIn(chunk, iffid::FMT, bytes, sizeof bytes, true);
    if (c.samples) iff->WriteChunkIn(chunk, iffid::DATA, bytes, sizeof bytes, true);
    // Starting from true means that a refusal has to be written by the handler.
    bool chosen = true;
    selectable(nullptr, iff.get(), chunk, chosen);
    EXPECT_EQ(chosen, c.expected) << c.what;
  }
}

// A file the generator refuses, or one it cannot write, is said through the message presenter
// and the command returns: from the window's tool bar the exception went through Qt's event loop,
// which ended the program.
TEST_F(GeneratorFilesTest, AFileThatCannotBeLoadedOrSavedIsSaidAndTheCommandReturns) {
  const QString wave = QDir::current().absoluteFilePath(QStringLiteral("24-bit.wav"));
  QFile file(wave);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // "RIFF" "WAVE" with a format chunk of 24-bit PCM, which the generator does not take.
  file.write(
      QByteArray::fromHex("524946462a00000057415645666d7420100000000100010080bb0000"
                          "80320200030018006461746106000000010203040506"));
  // Closing writes out the buffered bytes before the reload opens the same path.
  file.close();
  TObjectFileInfo* info = TCustomObjectAttachment::GetFor<TObjectFileInfo>(generator.get());
  // Remembering the path directly enables the reload command without a load or save before it.
  info->SetFileInfo(wave, QString(), 0, 0, false);
  const auto reload = BoundAction<TActionGeneratorReLoad>();
  ASSERT_TRUE(reload->isEnabled());
  EXPECT_NO_THROW(reload->Execute());
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_TRUE(presenter->Messages[0].contains(QStringLiteral("24 bits"))) << presenter->Messages[0].toStdString();

  // The folder does not exist, so the file cannot be created. The true at the end marks the
  // remembered file as one to write again: if the command asked instead, the fixture would answer
  // with a writable path and no second message would come.
  info->SetFileInfo(QDir::current().absoluteFilePath(QStringLiteral("no/such/folder/generator.kxo")), QString(), 0, 0,
                    true);
  const auto save = BoundAction<TActionGeneratorSave>();
  EXPECT_NO_THROW(save->Execute());
  // The messages add up over the test: one from the reload and one from the save.
  EXPECT_EQ(presenter->Messages.size(), 2);
}

// The open dialog lets a WAVE file of 64-bit sizes be chosen, so that loading it says what it is;
// before, its Open button stayed grey without a word.
TEST_F(GeneratorFilesTest, TheOpenDialogOffersAnRF64FileWhoseLoadSaysWhatItIs) {
  const QString rf64 = QDir::current().absoluteFilePath(QStringLiteral("long.wav"));
  QFile file(rf64);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Four groups of four bytes make the 16 given as the length. The last hex escape ends before the
  // W, which is no hex digit. With 40 zero bytes after them the file is 56 bytes long.
  file.write(QByteArray("RF64\xff\xff\xff\xffWAVEds64", 16) + QByteArray(40, '\0'));
  file.close();
  // Each flag starts at the opposite of its expected result, so a handler that leaves it untouched
  // fails the test.
  bool approved = false, textApproved = true;
  // Asks the dialog about both files and then turns it down. Load itself therefore reads nothing,
  // and the file is loaded further down through the reload command.
  presenter->OnDialog = [&](QDialog& dialog) {
    auto* open = dynamic_cast<TIFFOpenDialog*>(&dialog);
    if (!open) return false;
    open->OnApproveFile(rf64, approved);
    open->OnApproveFile(QDir::current().absoluteFilePath(QStringLiteral("notes.txt")), textApproved);
    return false;
  };
  BoundAction<TActionGeneratorLoad>()->Execute();
  EXPECT_TRUE(approved);
  EXPECT_FALSE(textApproved);
  TObjectFileInfo* info = TCustomObjectAttachment::GetFor<TObjectFileInfo>(generator.get());
  info->SetFileInfo(rf64, QString(), 0, 0, false);
  BoundAction<TActionGeneratorReLoad>()->Execute();
  // One message in all also shows that the load turned down above said nothing.
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_TRUE(presenter->Messages[0].contains(QStringLiteral("RF64"))) << presenter->Messages[0].toStdString();
}
