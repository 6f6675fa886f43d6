/*
 * Checks the list of probe presets: which rows each switch adds, their order and values, the
 * lookup by name and the text for a probe without a preset. FillProbePresets rebuilds one list
 * shared by the whole test program, so both fixtures put the default rows back after every test.
 * The last test fills the list from a configuration file instead.
 */
#include "instruments/probe_presets.h"

#include "core/resources/tests/app_environment.h"

#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/units.h"

#include <gtest/gtest.h>

namespace {

// The switches start at their defaults, most of them on, so a test that wants single rows clears
// them all first.
TProbePresetSwitches AllOff() {
  TProbePresetSwitches off;
  off.X10 = off.X100 = off.VP10A = off.VP10B = off.VP10C = off.VP100D = false;
  off.DA10 = off.DA25 = off.DP200 = off.CC80 = off.CC400 = off.CC600 = off.PS520 = off.RA01 = false;
  return off;
}

class ProbePresetsTest : public ::testing::Test {
 protected:
  // The other tests use the default presets.
  void TearDown() override { FillProbePresets(TProbePresetSwitches()); }
};

TEST_F(ProbePresetsTest, EverySwitchOffLeavesOnlyX1) {
  FillProbePresets(AllOff());
  ASSERT_EQ(GetProbePresetNames(), QList<QString>{"x1"});
  EXPECT_EQ(ProbePresets()[0].Gain, 1);
  EXPECT_TRUE(ProbePresets()[0].Unit_.isEmpty());
  // An image index of -1 means that the row has no picture.
  EXPECT_EQ(GetProbePresetImageIndexes(), QList<int32_t>{-1});
}

TEST_F(ProbePresetsTest, X100IsOfferedIndependentlyOfX10) {
  TProbePresetSwitches on = AllOff();
  on.X100 = true;
  FillProbePresets(on);
  EXPECT_EQ(GetProbePresetNames(), (QList<QString>{"x1", "x100"}));
}

TEST_F(ProbePresetsTest, PairedRowsComeWithTheirOneSwitch) {
  TProbePresetSwitches on = AllOff();
  on.PS520 = true;
  FillProbePresets(on);
  ASSERT_EQ(ProbePresets().size(), 3u);
  // Both rows describe the same sensor in two units. With 100000 Pa to the bar, 52000 becomes 0.52
  // and -5720 becomes -0.0572.
  EXPECT_EQ(ProbePresets()[1].Gain, 52000);
  EXPECT_EQ(ProbePresets()[1].Offset, -5720);
  EXPECT_EQ(ProbePresets()[1].Unit_, "Pa");
  EXPECT_EQ(ProbePresets()[2].Gain, 0.52);
  EXPECT_EQ(ProbePresets()[2].Offset, -0.0572);
  EXPECT_EQ(ProbePresets()[2].Unit_, "Bar");
}

TEST_F(ProbePresetsTest, DefaultSwitchesGiveTheRowsInListOrder) {
  FillProbePresets(TProbePresetSwitches());
  struct Row {
    double gain;
    const char* unit;
    int32_t image;
  };
  // The pressure sensor is off by default.
  const std::vector<Row> rows = {
      {1, "", -1},     {10, "V", -1},   {100, "V", -1},   {10, "V", 397},   {10, "V", 399},    {10, "V", 398},
      {100, "V", 400}, {10, "V", 394},  {25, "V", 395},   {20, "V", 402},   {200, "V", 402},   {10, "A", 391},
      {100, "A", 391}, {100, "A", 392}, {1000, "A", 392}, {1000, "A", 393}, {10000, "A", 393}, {1, "Ω", 401}};
  // Must stop the test on a mismatch, since the loop indexes both lists by the size of the
  // expected one.
  ASSERT_EQ(ProbePresets().size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ProbePresets()[i].Gain, rows[i].gain);
    EXPECT_EQ(ProbePresets()[i].Offset, 0);
    EXPECT_EQ(ProbePresets()[i].Unit_, QString::fromUtf8(rows[i].unit));
    EXPECT_EQ(ProbePresets()[i].ImageIndex, rows[i].image);
  }
}

TEST_F(ProbePresetsTest, FindMatchesExactNamesOnly) {
  FillProbePresets(TProbePresetSwitches());
  TProbeSettings preset;
  ASSERT_TRUE(FindProbePreset("x10", preset));
  EXPECT_EQ(preset.Gain, 10);
  EXPECT_EQ(preset.Unit_, "V");
  EXPECT_FALSE(FindProbePreset("X10", preset));
  // A failed search also clears the output, so the x10 found before does not linger in it.
  EXPECT_TRUE(preset.Name.isEmpty());
  EXPECT_FALSE(FindProbePreset("", preset));
  // An empty name matches no preset and therefore counts as custom.
  EXPECT_TRUE(IsCustomProbeName(""));
  EXPECT_TRUE(IsCustomProbeName("x7"));
  EXPECT_FALSE(IsCustomProbeName("x1"));
}

TEST_F(ProbePresetsTest, DescriptionNamesGainOffsetAndUnit) {
  const QString volt = " (" + UnitToUIString("V") + ")";
  // An offset of 0 is left out of the text altogether.
  EXPECT_EQ(ProbeDescription(10, 0, "V"), "x10" + volt);
  // The sign stands apart from the number, so the expected text formats 0.5 and puts the minus in
  // front.
  EXPECT_EQ(ProbeDescription(1, -0.5, "V"), "x1 -" + FloatToEngString(0.5, 6, 3, 0) + volt);
  EXPECT_EQ(ProbeDescription(2.5, 0.25, "V"), "x2.5 +" + FloatToEngString(0.25, 6, 3, 0) + volt);
}

}  // namespace

namespace {

// Refills the list while the application environment still exists, then lets the base class take
// that down.
class ProbePresetsFromConfigTest : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    FillProbePresets(TProbePresetSwitches());
    AppEnvironmentTest::TearDown();
  }
};

TEST_F(ProbePresetsFromConfigTest, StartUpReadsTheSwitchesOfTheApplicationConfiguration) {
  // Switches missing from the file keep their defaults, which is why x100 is still offered.
  WriteFile(ConfigIni(), "[AppConfig]\nProbeSetting.X10=0\nProbeSetting.PS520=1\nProbeSetting.CC400=0\n");
  InitializeProbePresets();
  const QList<QString> names = GetProbePresetNames();
  EXPECT_FALSE(names.contains("x10"));
  EXPECT_TRUE(names.contains("x100"));
  EXPECT_TRUE(names.contains("PS520 (Pa)"));
  EXPECT_TRUE(names.contains("PS520 (Bar)"));
  EXPECT_FALSE(names.contains("CC400 (40 A)"));
  EXPECT_EQ(names.size(), 17);  // 18 by default, less x10 and two clamp ranges, plus two pressure rows
  // Leaves the list empty, without even x1; the fixture's TearDown fills it again for the tests
  // that follow.
  FinalizeProbePresets();
  EXPECT_TRUE(ProbePresets().empty());
}

}  // namespace
