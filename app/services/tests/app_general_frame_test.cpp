// SPDX-License-Identifier: GPL-3.0-or-later
// The application's general settings page against INI fixtures: what it stores, what it applies
// at once and what Cancel undoes.

#include "services/settingspages/app_general_frame.h"

#include "core/resources/mem_ini_file.h"
#include "coregui/tests/scripted_dialog_presenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A page loaded from three stored values is driven through its own controls and then through
// Apply, Save, Cancel or Reset. Tests compare three places: the controls, the values in force
// (such as CurrentIconSize) and the keys in the INI. Load comes before the edits, since Cancel
// goes back to what it read. File selection runs against a scripted presenter in place of a
// person.
class AppGeneralFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ini.WriteInteger("ApplicationGeneral", "IconSize", 32);
    ini.WriteString("ApplicationGeneral", "Show object tree", "Always");
    ini.WriteString("ApplicationGeneral", "Default command line", "-l \"old.kxs\"");
    frame.SetIniFile(&ini);
    // Counts the notifications, so a test can tell how often values were applied.
    frame.OnApply = [this](TSettingsFrame*) { ++applies; };
    frame.Load();
  }
  // Declared before the page, so it is destroyed after the page that was given its address.
  TMemIniFile ini{QString()};
  TAppGeneralFrame frame;
  int applies = 0;
};

TEST(AppGeneralRoutines, StripsOnlyEnclosingQuotesAndReadsIconSizesInRange) {
  // A single quote mark stays, because one character can't be both the opening and the closing
  // quote; two of them leave an empty text.
  const std::pair<const char*, const char*> kQuotes[] = {{"\"a b\"", "a b"}, {"\"", "\""},   {"\"\"", ""},
                                                         {"\"a", "\"a"},     {"a\"", "a\""}, {"plain", "plain"}};
  for (const auto& [text, stripped] : kQuotes) EXPECT_EQ(StripEnclosingQuotes(text), stripped) << text;
  // Both ends of the range count: 8 and 256 are taken, 7 and 257 are not. A leading space does no
  // harm, while a sign, a fraction or an empty text gives no size.
  const std::pair<const char*, std::optional<int32_t>> kSizes[] = {{"40", 40},
                                                                   {" 8", 8},
                                                                   {"256", 256},
                                                                   {"7", std::nullopt},
                                                                   {"257", std::nullopt},
                                                                   {"-24", std::nullopt},
                                                                   {"24.5", std::nullopt},
                                                                   {"big", std::nullopt},
                                                                   {"", std::nullopt}};
  for (const auto& [text, size] : kSizes) EXPECT_EQ(IconSizeFromText(text), size) << text;
}

TEST_F(AppGeneralFrame, ATypedIconSizeIsStoredAndAppliedOnlyWhenItIsAWholeNumberInRange) {
  EXPECT_EQ(frame.CurrentIconSize(), 32);
  EXPECT_EQ(frame.IconSize()->currentText(), "32");
  struct TCase {
    const char* text;
    bool taken;
    int32_t size;  // applied and stored
  };
  const TCase kCases[] = {{"40", true, 40}, {"forty", false, 32}, {"4", false, 32}, {"1000", false, 32}};
  for (const TCase& test : kCases) {
    SCOPED_TRACE(test.text);
    // The case before may have stored 40. Starting again from 32 makes a refused text show as 32
    // in both the applied and the stored size.
    ini.WriteInteger("ApplicationGeneral", "IconSize", 32);
    frame.Load();
    frame.IconSize()->setEditText(test.text);
    EXPECT_EQ(frame.CanApply(), test.taken);
    frame.Apply();
    EXPECT_EQ(frame.GetIconSize(), test.size);
    frame.Save();
    EXPECT_EQ(ini.ReadInteger("ApplicationGeneral", "IconSize", 0), test.size);
  }
}

TEST_F(AppGeneralFrame, TheObjectTreeChoiceAloneEnablesApplyAndCancelRestoresIt) {
  EXPECT_FALSE(frame.CanApply());
  // Entries of the box stand in the order of the enum, so a value serves directly as an index.
  frame.ShowObjectTree()->setCurrentIndex(sotNever);
  EXPECT_TRUE(frame.CanApply());
  EXPECT_TRUE(frame.Modified());
  frame.Apply();
  EXPECT_EQ(frame.CurrentShowObjectTree(), sotNever);
  EXPECT_EQ(frame.GetShowObjectTreeIndex(), 3);
  EXPECT_FALSE(frame.CanApply());
  frame.Cancel();
  EXPECT_EQ(frame.CurrentShowObjectTree(), sotAlways);
  EXPECT_EQ(frame.ShowObjectTree()->currentIndex(), sotAlways);
  // One notification comes from Apply and one from Cancel.
  EXPECT_EQ(applies, 2);  // the cancel applies the values from before
}

TEST_F(AppGeneralFrame, ResetShowsTheDefaultsAndCancelAfterItRestoresTheValuesRead) {
  frame.Reset();
  EXPECT_EQ(frame.IconSize()->currentText(), "24");
  EXPECT_EQ(frame.ShowObjectTree()->currentIndex(), sotNeverSetFileOverrides);
  EXPECT_TRUE(frame.AdvancedMode()->isChecked());
  EXPECT_EQ(frame.CommandLine()->text(), "");
  // Reset fills the controls only; the size in force is still 32 because nothing has been applied.
  EXPECT_EQ(frame.CurrentIconSize(), 32);
  frame.Cancel();
  EXPECT_EQ(frame.IconSize()->currentText(), "32");
  EXPECT_EQ(frame.CommandLine()->text(), "-l \"old.kxs\"");
  EXPECT_EQ(frame.CurrentShowObjectTree(), sotAlways);
}

TEST_F(AppGeneralFrame, SavesEveryKeyOfThePage) {
  frame.AllowMultipleInstances()->setChecked(true);
  frame.AdvancedMode()->setChecked(false);
  frame.AppendCommandLine()->setChecked(true);
  frame.ShowObjectTree()->setCurrentIndex(sotAlwaysSetFileOverrides);
  frame.AutoSaveDesktop()->setChecked(true);
  frame.Save();
  // Each boolean is read with the opposite of the expected value as its default, so a key that was
  // never written fails the check.
  EXPECT_TRUE(ini.ReadBool("ApplicationGeneral", "Multiple instances", false));
  EXPECT_FALSE(ini.ReadBool("ApplicationGeneral", "AdvancedMode", true));
  EXPECT_TRUE(ini.ReadBool("ApplicationGeneral", "Use default command line", false));
  EXPECT_EQ(ini.ReadString("ApplicationGeneral", "Show object tree", ""), "Always, setting file overrides");
  EXPECT_TRUE(ini.ReadBool("AutoFiles", "AutoSaveDesktop", false));
  // This box wasn't touched by the test, yet its key is written as false.
  EXPECT_FALSE(ini.ReadBool("AutoFiles", "AutoLoadLastAutoSavedDesktop", true));
  EXPECT_EQ(ReadShowObjectTree(ini), sotAlwaysSetFileOverrides);
}

TEST_F(AppGeneralFrame, TheFileButtonMakesACommandLineThatLoadsTheChosenFile) {
  QTemporaryDir folder;
  // The space in the name makes the quotes around the path matter.
  const QString chosen = folder.filePath("desk top.kxs");
  // Creates an empty file, so that the dialog has an existing one to select.
  QFile(chosen).open(QIODevice::WriteOnly);
  TScopedDialogPresenter presenter;
  QString startedOn;
  for (const bool ok : {false, true}) {
    // The result is captured by value because this function is called again after the loop, when
    // the loop variable is gone.
    presenter->OnDialog = [&, ok](QDialog& dialog) {
      auto& files = dynamic_cast<QFileDialog&>(dialog);
      // Read before the new selection, so it holds the file the dialog opened with, or an empty
      // text if there was none.
      startedOn = files.selectedFiles().value(0);
      files.selectFile(chosen);
      return ok;
    };
    frame.SelectFile();
    // A cancelled dialog leaves the old command line even though a file was selected in it.
    EXPECT_EQ(frame.CommandLine()->text(), ok ? "-l \"" + chosen + "\"" : "-l \"old.kxs\"");
  }
  frame.CommandLine()->setText("\"" + chosen + "\"");
  frame.SelectFile();
  EXPECT_EQ(startedOn, chosen);  // a quoted existing file is where the dialog starts
}

}  // namespace
