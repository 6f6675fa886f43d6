// SPDX-License-Identifier: GPL-3.0-or-later
// The generator sweep, data collector and update pages against INI fixtures: what the sweep
// limits take on Apply and at start-up, when the folder page lets Apply on, and that the update
// page switches nothing on unasked while Apply starts and stops the statistics at once.

#include "services/settingspages/data_collector_frame.h"
#include "services/settingspages/generator_sweep_frame.h"
#include "services/updates/app_updates_frame.h"

#include "core/resources/data_collector_folder.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "generator/sweep_limits.h"
#include "services/usage_statistics.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSweepSection = QStringLiteral("Sweep");

// The sweep limits are process-wide variables that Apply writes directly, so TearDown puts fixed
// values back after each test. The INI holds only the minimum when the page loads.
class GeneratorSweepFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // 8 differs from the 5 set in TearDown and from the 7 used in the first test, so an expected
    // value shows whether it came from the INI or from the variable.
    ini.WriteInteger(kSweepSection, "SweepSamplesPerPeriodMin", 8);
    frame.SetIniFile(&ini);
    frame.Load();
  }
  void TearDown() override {
    SweepSamplesPerPeriodMin = 5;
    SweepSamplesPerPeriodMax = 1000;
    SweepDataLengthLimit = 5000000;
  }
  TMemIniFile ini{QString()};
  TGeneratorSweepFrame frame;
};

// The page takes text that yields a positive count. With any of the four texts, Apply leaves the
// variable alone and Save leaves the stored key alone.
TEST_F(GeneratorSweepFrame, AValueThatIsNoCountIsNeitherAppliedNorSaved) {
  for (const char* text : {"abc", "0", "-5", ""}) {
    SCOPED_TRACE(text);
    // Set in every round to a value that neither the INI nor the field holds, so an Apply that
    // fell back to the loaded 8 would be noticed.
    SweepSamplesPerPeriodMin = 7;
    frame.SamplesPerPeriodMin()->setText(text);
    frame.Apply();
    EXPECT_EQ(SweepSamplesPerPeriodMin, 7);
    frame.Save();
    EXPECT_EQ(ini.ReadInteger(kSweepSection, "SweepSamplesPerPeriodMin", 0), 8);
  }
  // The field takes an expression: "2*6" is worked out and applied as 12.
  frame.SamplesPerPeriodMin()->setText("2*6");
  frame.SamplesPerPeriodMax()->setText("500");
  frame.Apply();
  EXPECT_EQ(SweepSamplesPerPeriodMin, 12);
  EXPECT_EQ(SweepSamplesPerPeriodMax, 500);
  EXPECT_FALSE(frame.Modified());
  EXPECT_FALSE(frame.CanApply());
  // Apply already moved the variable to 12, so Cancel has to write the loaded 8 back to it as well
  // as to the field.
  frame.Cancel();
  EXPECT_EQ(SweepSamplesPerPeriodMin, 8);
  EXPECT_EQ(frame.SamplesPerPeriodMin()->text(), "8");
}

// A limit that is off has no flag of its own in the running program: the variable simply becomes
// INT32_MAX. The INI keeps a switch and the number apart, so the 100000 survives while the limit
// is off.
TEST_F(GeneratorSweepFrame, TheDataLengthLimitIsOffAsTheLargestIntegerOnApplyAndAtStartUp) {
  frame.DataLengthLimit()->setText("100000");
  frame.Apply();
  EXPECT_EQ(SweepDataLengthLimit, 100000);
  frame.LimitDataLength()->setChecked(false);
  frame.Apply();
  EXPECT_EQ(SweepDataLengthLimit, INT32_MAX);
  frame.Save();
  EXPECT_FALSE(ini.ReadBool(kSweepSection, "UseSweepDataLengthLimit", true));
  EXPECT_EQ(ini.ReadInteger(kSweepSection, "SweepDataLengthLimit", 0), 100000);

  // A value that neither the INI nor the off state gives, so the check passes only if the start-up
  // reader really writes the variable.
  SweepDataLengthLimit = 1;
  ReadGeneratorSweepLimits(ini);
  EXPECT_EQ(SweepDataLengthLimit, INT32_MAX);
  EXPECT_EQ(SweepSamplesPerPeriodMin, 8);
  EXPECT_EQ(SweepSamplesPerPeriodMax, 1000);
  // Turning on the switch alone is enough: the reader then finds the 100000 that Save stored while
  // the limit was off.
  ini.WriteBool(kSweepSection, "UseSweepDataLengthLimit", true);
  ReadGeneratorSweepLimits(ini);
  EXPECT_EQ(SweepDataLengthLimit, 100000);
}

class DataCollectorFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.SetIniFile(&ini);
    frame.Load();
  }
  TMemIniFile ini{QString()};
  TDataCollectorFrame frame;
  QTemporaryDir folder;
};

// CanApply asks for a folder that exists, while Save stores the user choice without that
// condition. Modified is true in all three cases, so it is the folder and not a lack of changes
// that holds Apply back.
TEST_F(DataCollectorFrame, ApplyNeedsAnExistingFolderButOkSavesAnyAndTheGetterThenReturnsIt) {
  EXPECT_TRUE(frame.AutoSavePathDefault()->isChecked());
  struct TCase {
    QString text;
    bool canApply;
  };
  // An empty path, a path inside the temporary folder that is never created, and the temporary
  // folder itself.
  const TCase kCases[] = {{QString(), false}, {folder.filePath("missing"), false}, {folder.path(), true}};
  for (const TCase& test : kCases) {
    SCOPED_TRACE(test.text.toStdString());
    frame.AutoSavePathUser()->setChecked(true);
    frame.UserAutoSavePath()->setText(test.text);
    EXPECT_TRUE(frame.Modified());
    EXPECT_EQ(frame.CanApply(), test.canApply);
  }
  frame.UserAutoSavePath()->clear();
  frame.Save();
  EXPECT_TRUE(ini.ReadBool("DataCollector", "UseUserAutoSavePath", false));
  // The fallback "unset" tells a key stored with empty text from a key that is absent.
  EXPECT_EQ(ini.ReadString("DataCollector", "UserAutoSavePath", "unset"), "");
  // Cancel returns to the choice seen at Load, although Save has since stored the user folder in
  // the INI.
  frame.Cancel();
  EXPECT_TRUE(frame.AutoSavePathDefault()->isChecked());
  EXPECT_FALSE(frame.Modified());
}

TEST_F(DataCollectorFrame, TheFolderDialogTakesOnlyAnExistingFolder) {
  TScopedDialogPresenter presenter;
  // Captured by reference, so the same callback picks another folder once this is reassigned
  // before the second call.
  QString chosen;
  presenter->OnDialog = [&chosen](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    EXPECT_EQ(files.fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(files.testOption(QFileDialog::ShowDirsOnly));
    files.selectFile(chosen);
    return true;
  };
  chosen = folder.path();
  frame.SelectUserAutoSavePath();
  // Compared as QDir and not as text, so another spelling of the same path still counts as equal.
  EXPECT_EQ(QDir(frame.UserAutoSavePath()->text()), QDir(folder.path()));
  frame.AutoSavePathUser()->setChecked(true);
  EXPECT_TRUE(frame.CanApply());
  frame.Apply();
  EXPECT_FALSE(frame.CanApply());
  chosen = folder.filePath("missing");
  // The dialog is answered with a folder that does not exist, and the field keeps the folder
  // picked before.
  frame.SelectUserAutoSavePath();
  EXPECT_EQ(QDir(frame.UserAutoSavePath()->text()), QDir(folder.path()));
}

class DataCollectorFolderGetter : public AppEnvironmentTest {};

// The getter takes no INI and reads the application's own settings, hence the test environment.
// Without keys it gives the default folder. Once the user choice is stored with an empty path it
// returns that empty path and does not fall back to the default.
TEST_F(DataCollectorFolderGetter, WithoutKeysTheFolderIsTheDefaultOneAndAnEmptyUserFolderIsReturned) {
  EXPECT_EQ(GetDataCollectorAutoSavePath(), DefaultAutoSavePath());
  EXPECT_TRUE(DefaultAutoSavePath().endsWith("/Korvex/Lumetra")) << DefaultAutoSavePath().toStdString();
  TDataCollectorFrame frame;
  {
    // The block ends the access to the shared settings before the getter reads them.
    TAppIniAccess ini;
    frame.Load(&*ini);
    frame.AutoSavePathUser()->setChecked(true);
    frame.Save(&*ini);
    ini->UpdateFile();
  }
  EXPECT_EQ(GetDataCollectorAutoSavePath(), "");
}

// The statistics are process-wide, so TearDown stops them while the test environment still exists.
// Only then may the base class take the environment down.
class AppUpdatesFrame : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    StopUsageStatistics();
    AppEnvironmentTest::TearDown();
  }
  TMemIniFile ini{QString()};
  TAppUpdatesFrame frame;
};

TEST_F(AppUpdatesFrame, AbsentValuesShowOffAndResetShowsTheStoredOnes) {
  frame.Load(&ini);
  EXPECT_FALSE(frame.CheckForUpdates()->isChecked());
  EXPECT_FALSE(frame.UsageStatistics()->isChecked());
  ini.WriteBool("CheckForUpdates", "Enabled", true);
  frame.Load(&ini);
  EXPECT_TRUE(frame.CheckForUpdates()->isChecked());
  frame.CheckForUpdates()->setChecked(false);
  EXPECT_TRUE(frame.Modified());
  // Reset goes back to the stored true, not to the off state that stands for absent values.
  frame.Reset();
  EXPECT_TRUE(frame.CheckForUpdates()->isChecked());
  EXPECT_TRUE(frame.PrivacyPolicy()->text().contains("/usagestats\""));
}

TEST_F(AppUpdatesFrame, ApplyStartsAndStopsTheStatisticsAtOnceWithOneStoredIdentifier) {
  frame.Load(&ini);
  // Nothing runs before Apply, so the collector found afterwards was started by it.
  ASSERT_EQ(AppUsageStatistics(), nullptr);
  frame.UsageStatistics()->setChecked(true);
  EXPECT_TRUE(frame.CanApply());
  frame.Apply();
  ASSERT_NE(AppUsageStatistics(), nullptr);
  QString id;
  {
    TAppIniAccess shared;
    // The identifier is in the application's shared settings, not in the INI given to the page.
    id = shared->ReadString("UsageStatistics", "Id", "");
  }
  EXPECT_EQ(id.size(), 36);
  frame.UsageStatistics()->setChecked(false);
  frame.Apply();
  EXPECT_EQ(AppUsageStatistics(), nullptr);
  // The second start must find the identifier stored by the first one; the comparison below would
  // fail if each start made a new one.
  frame.UsageStatistics()->setChecked(true);
  frame.Apply();
  EXPECT_NE(AppUsageStatistics(), nullptr);
  TAppIniAccess shared;
  EXPECT_EQ(shared->ReadString("UsageStatistics", "Id", ""), id);
  // Apply acts on the running statistics but does not write the choice to the page's INI.
  EXPECT_FALSE(ini.ValueExists("UsageStatistics", "Enabled"));
}

// Here the loaded choice is off because the INI has no keys. Cancel therefore has to undo a
// running collector as well as a check mark.
TEST_F(AppUpdatesFrame, CancelGivesBackTheLoadedChoiceAndStopsStatisticsStartedByApply) {
  frame.Load(&ini);
  frame.UsageStatistics()->setChecked(true);
  frame.Apply();
  frame.Cancel();
  EXPECT_FALSE(frame.UsageStatistics()->isChecked());
  EXPECT_EQ(AppUsageStatistics(), nullptr);
}

}  // namespace
