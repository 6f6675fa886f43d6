// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the schemes in use at start-up from INI fixtures: the built-in defaults, stored user
// schemes, names that name nothing, the colour lists by name and the default measurement sets.

#include "services/appearance_scheme_loading.h"

#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/routines/widget_routines.h"
#include "graph/dx_view.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/values/value_collection.h"
#include "instruments/custom_hw.h"
#include "scheme/named_graph_schemes.h"
#include "services/std_measurements_ini.h"
#include "signals/routines/color_pool.h"
#include "sinks/meters/meter_settings.h"
#include "ui/generator_display_scheme.h"
#include "ui/generator_display_settings.h"

#include <gtest/gtest.h>

namespace {

// Names and encoded schemes are written to the application's INI, a load or a scheme setter runs,
// and the global objects that drawing uses are compared with the built-in schemes: graph
// appearances, meter settings, generator display settings and two colour pools. These objects
// outlive a test, so tests first give them values that differ from the expected ones where it
// matters. The last test leaves the globals alone and passes sets of measurements through
// in-memory INI files.
const QString kDarkChannels =
    "$00FF00;$FFFF00;$00FFFF;$0000FF;$4080FF;$FF8080;$C0C0C0;$C080FF;$80FF00;$FFFF80;$80FFFF;$FF00FF";
const QString kLightChannels =
    "$00C000;$FFC000;$2FCDCE;$0000FF;$4080FF;$FF8080;$C0C0C0;$C080FF;$80FF00;$FFFF80;$00A6A6;$FF00FF";
const QString kDarkSources = "$FF00FF;$FF8000;$008000;$0080FF;$8080FF;$808000;$008080;$8000FF";

class AppearanceSchemeLoading : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // Runs before a test touches the graph appearances or the built-in graph schemes.
    InitializeDXView();
  }
  // Opens the store only for this write and flushes it, so the loading code finds the value
  // through an access of its own.
  void Store(const QString& section, const QString& key, const QString& value) {
    TAppIniAccess ini;
    ini->WriteString(section, key, value);
    ini->UpdateFile();
  }
};

TEST_F(AppearanceSchemeLoading, AnEmptyIniLoadsTheBuiltInDefaults) {
  // Puts in colours that no default has, so that a load that did nothing would be noticed.
  GraphDisplayAppearance->SetBackGndColor(0x010203);
  TCustomHW::DefaultColorPool().SetColorsString("$010203");
  LoadAppearanceSettings();
  EXPECT_EQ(GraphDisplayAppearance->BackGndColor(), GraphSchemeNight->BackGndColor());
  EXPECT_EQ(GraphPrintAppearance->BackGndColor(), GraphSchemePrintBW->BackGndColor());
  EXPECT_EQ(GraphImageAppearance->BackGndColor(), GraphSchemeImage->BackGndColor());
  EXPECT_EQ(DefaultMeterSettings().BackGroundColor(), MeterScheme("Night")->BackGroundColor());
  // A separate object filled with the built-in scheme serves as the reference, so the test needs
  // no colour numbers.
  TGeneratorDisplaySettings ocean;
  AssignScheme(&ocean, "Ocean");
  EXPECT_EQ(CurrentGeneratorDisplaySettings()->LCDOnColor(), ocean.LCDOnColor());
  EXPECT_EQ(TCustomHW::DefaultColorPool().ColorsString(), kDarkChannels);
  EXPECT_EQ(GraphColorPool().ColorsString(), kDarkSources);
  EXPECT_EQ(TValueCollection::GetDefaultStdMeasurements(), SetOf(smMaxMinMin) | SetOf(smRMS) | SetOf(smFrequency));
  EXPECT_EQ(GetDefaultMeterStdMeasurements(), SetOf(smRMS) | SetOf(smMean));
}

TEST_F(AppearanceSchemeLoading, AStoredUserSchemeLoadsAndANameOfNothingLeavesTheSettings) {
  TGraphSettings mine(nullptr);
  mine.Assign(*GraphSchemeOcean);
  mine.SetBackGndColor(0x00ABCD);
  // Graph settings are encoded through this wrapper, since ComponentToHex works on components. The
  // generator settings further down are passed to it directly.
  TGraphSettingsComponent component(mine);
  Store("GraphSchemes", "Mine", ComponentToHex(&component));
  SetGraphDisplayScheme("Mine");
  EXPECT_EQ(GetGraphDisplayScheme(), "Mine");
  EXPECT_EQ(GraphDisplayAppearance->BackGndColor(), 0x00ABCD);
  // The colour from "Mine" stays, so an unknown name doesn't fall back to the default scheme.
  SetGraphDisplayScheme("Gone");
  EXPECT_EQ(GraphDisplayAppearance->BackGndColor(), 0x00ABCD);
  // A damaged stored scheme counts as none.
  Store("GraphSchemes", "Broken", ComponentToHex(&component).left(40));
  // Only the first 40 characters were stored, and the colour is still that of "Mine", so no part
  // of the broken text gets through.
  SetGraphDisplayScheme("Broken");
  EXPECT_EQ(GraphDisplayAppearance->BackGndColor(), 0x00ABCD);
  SetGraphDisplayScheme("Display: Arctic");
  EXPECT_EQ(GraphDisplayAppearance->BackGndColor(), GraphSchemeArctic->BackGndColor());

  SetMeterScheme("Fog");
  EXPECT_EQ(GetMeterScheme(), "Fog");
  EXPECT_EQ(DefaultMeterSettings().BackGroundColor(), MeterScheme("Fog")->BackGroundColor());
  // Meters follow the same rule: the unknown name leaves Fog in place.
  SetMeterScheme("Nothing");
  EXPECT_EQ(DefaultMeterSettings().BackGroundColor(), MeterScheme("Fog")->BackGroundColor());

  TGeneratorDisplaySettings stored;
  stored.SetLCDOnColor(0x0000FE);
  Store("Schemes.GeneratorDisplay", "Red", ComponentToHex(&stored));
  SetGeneratorDisplayScheme("Red");
  EXPECT_EQ(GetGeneratorDisplayScheme(), "Red");
  EXPECT_EQ(CurrentGeneratorDisplaySettings()->LCDOnColor(), 0x0000FE);
  SetGeneratorDisplayScheme("LCD");
  TGeneratorDisplaySettings lcd;
  AssignScheme(&lcd, "LCD");
  EXPECT_EQ(CurrentGeneratorDisplaySettings()->LCDOnColor(), lcd.LCDOnColor());
}

TEST_F(AppearanceSchemeLoading, ColourListsLoadByName) {
  // Cases run in order on one INI, so the second "Mine" overwrites the first. A null text stores
  // nothing, which makes "Unknown" a name without a list, and that gives the dark colours instead
  // of keeping the pool.
  const struct {
    const char* name;
    const char* stored;
    QString expected;
  } cases[] = {
      // A built-in name other than Dark never reads the stored lists.
      {"Light", "$000001", kLightChannels},
      {"Automotive", "$000001", "$0000FF;$00FFFF;$00FF00;$FFFF00;$FF8000;$0080FF"},
      {"Dark", "$000002;$000003", "$000002;$000003"},
      {"Mine", "$0000FF;$00FF00", "$0000FF;$00FF00"},
      // A text that is no colour list leaves the pool as it was.
      {"Mine", "green", kLightChannels},
      {"Unknown", nullptr, kDarkChannels},
  };
  TCustomHW::DefaultColorPool().SetColorsString(kLightChannels);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) Store("Schemes.ChannelColors", c.name, c.stored);
    // Starting from the light list separates the two outcomes: an untouched pool still shows light
    // colours, a fallback shows dark ones.
    TCustomHW::DefaultColorPool().SetColorsString(kLightChannels);
    SetChannelColorScheme(c.name);
    EXPECT_EQ(GetChannelColorScheme(), c.name);
    LoadChannelColors();
    EXPECT_EQ(TCustomHW::DefaultColorPool().ColorsString(), c.expected);
  }
  // Sources have a scheme name and a pool apart from those of the channels.
  SetSourceColorScheme("Light");
  LoadSourceColors();
  EXPECT_EQ(GraphColorPool().ColorsString(), "$800080;$FF0000;$004000;$004080;$404080;$404000;$004040;$400080");
}

TEST_F(AppearanceSchemeLoading, MeasurementSetsReadTheirKeysAndBothDutyCycleKeys) {
  TMemIniFile ini{QString()};
  const TStdMeasurements defaults = SetOf(smRMS) | SetOf(smMean);
  // With no keys in the section the defaults come back unchanged.
  EXPECT_EQ(IniReadStdMeasurements(ini, "M", defaults), defaults);
  // Files written with one shared duty-cycle key mean both members.
  ini.WriteString("M", "SignalDutyCycle", "1");
  // A stored 0 takes a member out even though the defaults contain it.
  ini.WriteString("M", "RMS", "0");
  ini.WriteString("M", "Mean", "yes");
  EXPECT_EQ(IniReadStdMeasurements(ini, "M", defaults),
            SetOf(smDutyCycle) | SetOf(smDutyCycleInverted) | SetOf(smMean));
  // Once the inverted member has a key of its own, the shared meaning ends: 1 and 0 now give the
  // plain duty cycle without the inverted one.
  ini.WriteString("M", "SignalDutyCycleInverted", "0");
  EXPECT_EQ(IniReadStdMeasurements(ini, "M", defaults), SetOf(smDutyCycle) | SetOf(smMean));
  TMemIniFile written{QString()};
  // The last argument names members to leave out of the file. Left is in the set and Right is not,
  // yet neither gets a key.
  IniWriteStdMeasurements(written, "W", SetOf(smDutyCycleInverted) | SetOf(smLeft) | SetOf(smMax),
                          SetOf(smLeft) | SetOf(smRight));
  EXPECT_FALSE(written.ValueExists("W", "Left"));
  EXPECT_FALSE(written.ValueExists("W", "Right"));
  // A member outside the set is written as 0 rather than omitted, so reading it back doesn't
  // depend on the reader's defaults.
  EXPECT_EQ(written.ReadString("W", "SignalDutyCycle", ""), "0");
  EXPECT_EQ(written.ReadString("W", "SignalDutyCycleInverted", ""), "1");
  EXPECT_EQ(written.ReadSection("W").size(), 31);
  // Left was in the set that was written but is lost here, because it has no key and the default
  // set is empty.
  EXPECT_EQ(IniReadStdMeasurements(written, "W", 0), SetOf(smDutyCycleInverted) | SetOf(smMax));
}

}  // namespace
