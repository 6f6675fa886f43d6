// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument loading, quick-function and automatic set-up pages against INI fixtures: the
// limits of stored counts, what reaches the application on Apply and on OK, and the page's
// validity while a time is no time.

#include "binding/auto_setup.h"
#include "binding/auto_setup_ini.h"
#include "core/resources/mem_ini_file.h"
#include "services/settingspages/instrument_auto_setup_frame.h"
#include "services/settingspages/instrument_loading_frame.h"
#include "services/settingspages/quick_functions_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Takes three settings pages through loading, editing and saving against in-memory INI files. The
// loading page is judged by what it shows and writes back. The quick-function and automatic set-up
// pages also feed process-wide options, so the tests watch which step reaches those, and their
// fixtures put the options back for the tests that follow.
const QString kInstrumentSection = QStringLiteral("Instrument");
const QString kQuickSection = QStringLiteral("Quick functions");
const QString kAutoSetupSection = QStringLiteral("AutoSetup");

TEST(InstrumentLoadingFrame, StoredGraphCountsAreLimitedToTheListsAndSavedBackSo) {
  struct TCase {
    const char* instruments;
    const char* channels;
    int32_t shownInstruments, shownChannels;  // list entries, and so the values saved
  };
  // Instruments are limited to 0 to 10 and channels to 1 to 16: 25 instruments become 10 and -3
  // become 0, while 0 channels become 1 and 40 become 16. Text that is no number gives the
  // default, 2 instruments, and the lowest 32-bit value is raised to 1 without wrapping round.
  const TCase kCases[] = {
      {"0", "1", 0, 1}, {"25", "0", 10, 1}, {"-3", "40", 0, 16}, {"7", "12", 7, 12}, {"x", "-2147483648", 2, 1}};
  for (const TCase& test : kCases) {
    SCOPED_TRACE(test.instruments);
    TMemIniFile ini{QString()};
    ini.WriteString(kInstrumentSection, "Instruments in graph", test.instruments);
    ini.WriteString(kInstrumentSection, "Channels in graph", test.channels);
    TInstrumentLoadingFrame frame;
    frame.Load(&ini);
    EXPECT_EQ(frame.InstrumentCount()->currentText().toInt(), test.shownInstruments);
    EXPECT_EQ(frame.ChannelCount()->currentText().toInt(), test.shownChannels);
    frame.Save(&ini);
    // The fallback -1 is no expected value, so a key that was not written cannot pass.
    EXPECT_EQ(ini.ReadInteger(kInstrumentSection, "Instruments in graph", -1), test.shownInstruments);
    EXPECT_EQ(ini.ReadInteger(kInstrumentSection, "Channels in graph", -1), test.shownChannels);
  }
}

TEST(InstrumentLoadingFrame, TheHiddenCombinationSwitchAndTheBasePageKeysAreSaved) {
  TMemIniFile ini{QString()};
  ini.WriteBool(kInstrumentSection, "Auto create combi instruments", false);
  TInstrumentLoadingFrame frame;
  frame.Load(&ini);
  // Although the group is hidden, its switch is still loaded and saved; a page that skipped hidden
  // controls would lose the stored choice.
  EXPECT_TRUE(frame.CombiInstrument()->isHidden());
  EXPECT_FALSE(frame.AutoCreateCombiInstruments()->isChecked());
  // Neither of these two settings is in the store, so the page shows their defaults, and Save then
  // writes them out.
  EXPECT_TRUE(frame.chkStartOpen->isChecked());
  EXPECT_EQ(frame.StartAfterLoadingButtons->checkedId(), dlsLoadState);
  frame.AutoCreateCombiInstruments()->setChecked(true);
  frame.Save(&ini);
  EXPECT_TRUE(ini.ReadBool(kInstrumentSection, "Auto create combi instruments", false));
  EXPECT_EQ(ini.ReadString(kInstrumentSection, "Start after load", ""), "loadstate");
  EXPECT_TRUE(ini.ReadBool(kInstrumentSection, "Start after opening", false));
}

class QuickFunctionsFrame : public ::testing::Test {
 protected:
  // Saving the page and reading the options both change these globals; the first test relies on
  // finding them at true and 8.
  void TearDown() override {
    QuickFunctionsOnlyEnabledChannels = true;
    QuickFunctionsMaxChannels = 8;
  }
  TMemIniFile ini{QString()};
  TQuickFunctionsFrame frame;
};

TEST_F(QuickFunctionsFrame, TheCountChangedAloneIsSavedAndReachesTheMenusOnlyOnSave) {
  frame.Load(&ini);
  EXPECT_TRUE(frame.OnlyEnabled()->isChecked());
  EXPECT_EQ(frame.ChannelCount()->currentText(), "8");
  // The list begins at 1, so index 2 is the count 3.
  frame.ChannelCount()->setCurrentIndex(2);
  // A changed count alone does not mark the page as modified, and Apply leaves the menus' count at
  // 8; only Save carries it over.
  EXPECT_FALSE(frame.Modified());
  frame.Apply();
  EXPECT_EQ(QuickFunctionsMaxChannels, 8);
  frame.Save(&ini);
  EXPECT_EQ(QuickFunctionsMaxChannels, 3);
  EXPECT_EQ(ini.ReadInteger(kQuickSection, "Max number of channels", 0), 3);
}

TEST_F(QuickFunctionsFrame, TheSwitchIsModifiedAgainstTheMenusOptionAndStartUpLimitsTheCount) {
  frame.Load(&ini);
  // The page compares the switch with the live option, so a second click, which brings back the
  // same value, clears the modified state.
  frame.OnlyEnabled()->click();
  EXPECT_TRUE(frame.Modified());
  frame.OnlyEnabled()->click();
  EXPECT_FALSE(frame.Modified());

  // Counts are held within 1 to 16: 0 and -7 rise to 1 and 99 falls to 16. Text that is no number
  // gives the default 8.
  const std::pair<const char*, int32_t> kCounts[] = {{"0", 1}, {"5", 5}, {"99", 16}, {"-7", 1}, {"none", 8}};
  for (const auto& [stored, count] : kCounts) {
    SCOPED_TRACE(stored);
    ini.WriteString(kQuickSection, "Max number of channels", stored);
    ini.WriteBool(kQuickSection, "Only use enabled channels", false);
    // The start-up reader and the page's own Load read the same entry separately, so both are
    // checked against the same limited count.
    ReadQuickFunctionsOptions(ini);
    EXPECT_EQ(QuickFunctionsMaxChannels, count);
    EXPECT_FALSE(QuickFunctionsOnlyEnabledChannels);
    frame.Load(&ini);
    EXPECT_EQ(frame.ChannelCount()->currentText().toInt(), count);
  }
}

class InstrumentAutoSetupFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the page loads or applies anything, so that teardown can put back the defaults
    // found here.
    saved = {GetAutoSetupDefaultSetupKinds(), GetAutoSetupDefaultMeasureTimeMaxOnce(),
             GetAutoSetupDefaultMeasureTimeMaxContinuous()};
    // An unticked range and a time of 3 differ from the page's defaults, ticked and 2, so loaded
    // values can be told from reset ones. The continuous time has no entry and takes its default
    // of 0.5.
    ini.WriteBool(kAutoSetupSection, "Range", false);
    ini.WriteFloat(kAutoSetupSection, "MeasureTimeMaxOnce", 3);
    frame.SetIniFile(&ini);
    frame.Load();
  }
  void TearDown() override {
    SetAutoSetupDefaultSetupKinds(saved.SetupKinds);
    SetAutoSetupDefaultMeasureTimeMaxOnce(saved.MeasureTimeMaxOnce);
    SetAutoSetupDefaultMeasureTimeMaxContinuous(saved.MeasureTimeMaxContinuous);
  }
  TAutoSetupSettings saved;
  TMemIniFile ini{QString()};
  TInstrumentAutoSetupFrame frame;
};

TEST_F(InstrumentAutoSetupFrame, ATimeIsTakenByItsValueAndTextThatIsNoTimeMakesThePageInvalid) {
  EXPECT_FALSE(frame.UseSetting(skRange)->isChecked());
  EXPECT_DOUBLE_EQ(frame.AutoSetupSettings().MeasureTimeMaxOnce, 3);
  EXPECT_DOUBLE_EQ(frame.AutoSetupSettings().MeasureTimeMaxContinuous, 0.5);
  EXPECT_FALSE(frame.Modified());

  // The text is worked out as an expression, so 2*2 counts as 4 seconds' worth of value and not as
  // faulty input.
  frame.MeasureTimeMaxOnce()->setText("2*2");
  EXPECT_TRUE(frame.Valid());
  EXPECT_TRUE(frame.CanApply());
  EXPECT_DOUBLE_EQ(frame.AutoSetupSettings().MeasureTimeMaxOnce, 4);

  // A word, an empty text, a negative time and a division by zero are all refused. One such field
  // makes the whole page invalid, and putting its former text back makes the page valid again.
  for (const char* text : {"abc", "", "-1", "1/0"}) {
    SCOPED_TRACE(text);
    for (QLineEdit* edit : {frame.MeasureTimeMaxOnce(), frame.MeasureTimeMaxContinuous()}) {
      const QString before = edit->text();
      edit->setText(text);
      EXPECT_FALSE(frame.Valid());
      EXPECT_FALSE(frame.CanApply());
      edit->setText(before);
      EXPECT_TRUE(frame.Valid());
    }
  }
}

TEST_F(InstrumentAutoSetupFrame, ApplyGivesTheDefaultsToLiveSetUpsAndATimeThatIsNoTimeKeepsTheLastApplied) {
  frame.MeasureTimeMaxOnce()->setText("4");
  frame.Apply();
  EXPECT_DOUBLE_EQ(GetAutoSetupDefaultMeasureTimeMaxOnce(), 4);
  // Every kind is on but the range, which the fixture stored as off.
  EXPECT_EQ(GetAutoSetupDefaultSetupKinds(), kAllSetupKinds & ~SetupKindBit(skRange));
  EXPECT_FALSE(frame.CanApply());

  // Text that is no time does not reach the defaults: Apply leaves the 4 applied before, and Save
  // writes that 4 to the store.
  frame.MeasureTimeMaxOnce()->setText("soon");
  frame.Apply();
  EXPECT_DOUBLE_EQ(GetAutoSetupDefaultMeasureTimeMaxOnce(), 4);
  frame.Save();
  EXPECT_DOUBLE_EQ(ini.ReadFloat(kAutoSetupSection, "MeasureTimeMaxOnce", 0), 4);

  // Cancel goes back to the 3 read by Load, not to the 4 that was applied and saved since, and it
  // also replaces the faulty text.
  frame.Cancel();
  EXPECT_DOUBLE_EQ(GetAutoSetupDefaultMeasureTimeMaxOnce(), 3);
  EXPECT_TRUE(frame.Valid());
}

TEST_F(InstrumentAutoSetupFrame, ResetShowsEveryKindAndTheDefaultTimesAndCancelKeepsTheLoadedOnes) {
  frame.Reset();
  for (int kind = 0; kind < 6; ++kind) EXPECT_TRUE(frame.UseSetting(TSetupKind(kind))->isChecked()) << kind;
  // The loaded time was 3, so the 2 shows that Reset took the default; the continuous time is 0.5
  // either way.
  EXPECT_DOUBLE_EQ(frame.AutoSetupSettings().MeasureTimeMaxOnce, 2);
  EXPECT_DOUBLE_EQ(frame.AutoSetupSettings().MeasureTimeMaxContinuous, 0.5);
  EXPECT_TRUE(frame.Modified());
  frame.Cancel();
  EXPECT_FALSE(frame.UseSetting(skRange)->isChecked());
  EXPECT_DOUBLE_EQ(frame.AutoSetupSettings().MeasureTimeMaxOnce, 3);
  EXPECT_FALSE(frame.Modified());
}

}  // namespace
