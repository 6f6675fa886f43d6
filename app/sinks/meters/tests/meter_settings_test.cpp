/*
 * Checks the colour settings of a meter, its named schemes and the defaults shared by the whole
 * program. A settings object passes its changes on to an owner, played here by a recorder that
 * counts the calls. Changing the default also updates settings objects that already exist, so
 * tests that change shared defaults put them back before they end.
 */
#include <gtest/gtest.h>

#include "sinks/meters/meter_settings.h"
#include "sinks/meters/segment_meter_display.h"

namespace {

// A meter as far as its settings tell it of their changes.
struct Recorder : IMeterSettingsOwner {
  int background = 0, caption = 0;
  std::vector<uint32_t> displays;
  void BackgroundColorChanged() override { ++background; }
  void ScaleCaptionChanged() override {}
  void CaptionSettingsChanged() override { ++caption; }
  // Keeps the display types in the order reported, so a test can look for a single one.
  void DisplaySettingsChanged(uint32_t type) override { displays.push_back(type); }
};

TEST(MeterSettingsTest, NewMeterSettingsAreTheNightDefaults) {
  Recorder meter;
  TMeterSettings settings(&meter);
  settings.Assign(DefaultMeterSettings());
  EXPECT_EQ(settings.BackGroundColor(), 0x000000);
  EXPECT_EQ(settings.DisplayColor(), 0xFFFFFF);
  EXPECT_EQ(settings.WarningColor(), 0x0064FF);
  EXPECT_FALSE(settings.ScaleCaption());
  EXPECT_TRUE(settings.CaptionSettings().UseShortName());
  EXPECT_EQ(settings.SegmentDisplaySettings().DefaultColor(), 0xFFFFFF);
}

// The colours a scheme must give, as blue-green-red values: 0x000060 is a dark red. The window
// colour is also expected behind captions and gauges, and the display colour as the default of
// text displays.
struct SchemeCase {
  const char* name;
  TColor window, display, border;
};

TEST(MeterSettingsTest, SchemesSetWindowDisplaysAndCaptions) {
  const SchemeCase cases[] = {{"Night", 0x000000, 0xFFFFFF, 0xFFFFFF}, {"Arctic", 0xFFFFFF, 0x000000, 0x808080},
                              {"Ocean", 0x600000, 0xFFDDDD, 0xFF8F8F}, {"Forest", 0x004000, 0xDDFDDD, 0x8FFF8F},
                              {"Fog", 0xF1F1F1, 0x7F7F7F, 0x404040},   {"Bordeaux", 0x000060, 0xDDDDFF, 0x8F8FFF}};
  EXPECT_EQ(MeterSchemeNames().size(), 6);
  // An unknown name gives null, so a lookup has to be checked before it is dereferenced.
  EXPECT_EQ(MeterScheme(QStringLiteral("Nowhere")), nullptr);
  for (const SchemeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TMeterSettings* scheme = MeterScheme(QString::fromLatin1(c.name));
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(scheme->BackGroundColor(), c.window);
    EXPECT_EQ(scheme->DisplayColor(), c.display);
    EXPECT_EQ(scheme->CaptionSettings().LabelBorderColor(), c.border);
    EXPECT_EQ(scheme->CaptionSettings().BackGroundColor(), c.window);
    EXPECT_EQ(scheme->GaugeDisplaySettings().BackgroundColor(), c.window);
    EXPECT_EQ(scheme->TextDisplaySettings().DefaultColor(), c.display);
    EXPECT_EQ(scheme->WarningColor(), 0x0064FF);
  }
}

TEST(MeterSettingsTest, DefaultReachesEveryOpenMeterAtOnce) {
  Recorder a, b;
  TMeterSettings first(&a), second(&b);
  // Neither object is passed in, yet both must follow, including their nested segment and caption
  // settings.
  SetDefaultMeterSettings(*MeterScheme(QStringLiteral("Arctic")));
  for (TMeterSettings* s : {&first, &second}) {
    EXPECT_EQ(s->BackGroundColor(), 0xFFFFFF);
    EXPECT_EQ(s->SegmentDisplaySettings().DefaultColor(), 0x000000);
    EXPECT_EQ(s->CaptionSettings().LabelBorderColor(), 0x808080);
  }
  // The window colour is reported exactly once. Several caption colours change with the scheme, so
  // the caption count has only a lower bound.
  EXPECT_EQ(a.background, 1);
  EXPECT_GE(a.caption, 1);
  EXPECT_NE(std::find(b.displays.begin(), b.displays.end(), 1u), b.displays.end());
  // Restores the night scheme that the test of new settings expects, and shows that existing
  // objects follow a second change too.
  SetDefaultMeterSettings(*MeterScheme(QStringLiteral("Night")));
  EXPECT_EQ(first.BackGroundColor(), 0x000000);
}

TEST(MeterSettingsTest, NestedObjectsAreCopiedAfterTheTopLevel) {
  // Without an owner there is nobody to tell of changes; only the copied values count here.
  TMeterSettings source, target;
  source.SetBackGroundColor(0x101010);
  source.CaptionSettings().SetBackGroundColor(0x202020);
  target.Assign(source);
  EXPECT_EQ(target.BackGroundColor(), 0x101010);
  EXPECT_EQ(target.CaptionSettings().BackGroundColor(), 0x202020);
  // Equal top-level colours: the nested values still come from the source's nested objects.
  source.SegmentDisplaySettings().SetBackgroundColor(0x303030);
  target.Assign(source);
  EXPECT_EQ(target.SegmentDisplaySettings().BackgroundColor(), 0x303030);
}

TEST(MeterSettingsTest, DefaultMeasurementsAreRmsAndMean) {
  EXPECT_EQ(GetDefaultMeterStdMeasurements(), SetOf(smRMS) | SetOf(smMean));
  SetDefaultMeterStdMeasurements(SetOf(smMax));
  EXPECT_EQ(GetDefaultMeterStdMeasurements(), SetOf(smMax));
  // The set is shared by the whole process, so it is put back for whatever test runs next.
  SetDefaultMeterStdMeasurements(SetOf(smRMS) | SetOf(smMean));
}

}  // namespace
