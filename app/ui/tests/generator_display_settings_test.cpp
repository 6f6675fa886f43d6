/*
 * Checks the colour schemes of the generator's display and the shared settings that displays
 * listen to. AssignScheme fills a settings object by name; SetGeneratorDisplaySettings brings its
 * colours into the object that CurrentGeneratorDisplaySettings returns and raises the change
 * event. The shared object and the event outlive a test, so the second test removes its listeners
 * and puts the Ocean colours back, which the first test expects to find.
 */
#include "ui/generator_display_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/resources/mem_ini_file.h"
#include "signals/events/multicast_event.h"

namespace {

bool SameColors(const TLCDColors& a, const TLCDColors& b) {
  return a.BackGround == b.BackGround && a.On == b.On && a.Half == b.Half && a.Off == b.Off;
}

// Listeners of the change event: one removes itself, one throws, one counts.
struct TDisplays {
  int selfRemoving = 0, throwing = 0, counting = 0;
  TGeneratorDisplaySettings* seen = nullptr;
  void SelfRemoving(TGeneratorDisplaySettings*) {
    ++selfRemoving;
    // The listener leaves while the event is calling it, and the second removal finds nothing left
    // to remove; neither may disturb the listeners that follow.
    GeneratorDisplaySettingsChanged().Remove(this, &TDisplays::SelfRemoving);
    GeneratorDisplaySettingsChanged().Remove(this, &TDisplays::SelfRemoving);
  }
  void Throwing(TGeneratorDisplaySettings*) {
    ++throwing;
    throw std::runtime_error("display gone");
  }
  void Counting(TGeneratorDisplaySettings* settings) {
    ++counting;
    seen = settings;
  }
};

TEST(GeneratorDisplaySettings, SchemesByExactName) {
  // Before any settings window ran, the colours are the ocean's.
  const TLCDColors ocean{RGBColor(0, 0, 0x60), RGBColor(0xDD, 0xDD, 0xFF), RGBColor(0x99, 0x99, 0xDD),
                         RGBColor(0, 0, 0xA0)};
  EXPECT_TRUE(SameColors(CurrentGeneratorDisplaySettings()->LCDColors(), ocean));

  TGeneratorDisplaySettings settings;
  EXPECT_TRUE(AssignScheme(&settings, "Fog"));
  const TLCDColors fog{RGBColor(0xF1, 0xF1, 0xF1), RGBColor(0x80, 0x80, 0x80), RGBColor(0xC0, 0xC0, 0xC0),
                       RGBColor(0xE8, 0xE8, 0xE8)};
  EXPECT_TRUE(SameColors(settings.LCDColors(), fog));
  // Names must match exactly: a different case or a trailing blank is refused, and a refusal
  // leaves the Fog colours untouched.
  for (const char* name : {"ocean", "OCEAN", "", "Fog "}) {
    EXPECT_FALSE(AssignScheme(&settings, name)) << name;
    EXPECT_TRUE(SameColors(settings.LCDColors(), fog)) << name;
  }
  for (const char* name : {"LCD", "Night", "Ocean", "Forest", "Bordeaux", "Arctic"})
    EXPECT_TRUE(AssignScheme(&settings, name));
  // Arctic was assigned last, so these are its colours.
  EXPECT_EQ(settings.BackGroundColor(), RGBColor(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(settings.LCDOnColor(), RGBColor(0x40, 0x40, 0x40));
}

TEST(GeneratorDisplaySettings, SettingsWindowsSchemeReachesEveryDisplay) {
  TDisplays displays;
  auto& changed = GeneratorDisplaySettingsChanged();
  changed.Add(&displays, &TDisplays::SelfRemoving);
  changed.Add(&displays, &TDisplays::Throwing);
  // Added last on purpose: it is reached only if the event carries on after one listener has
  // removed itself and another has thrown.
  changed.Add(&displays, &TDisplays::Counting);

  // What the settings window does with the stored scheme name.
  TMemIniFile ini(QString{});
  ini.WriteString("Schemes", "GeneratorDisplay", "Night");
  TGeneratorDisplaySettings chosen;
  ASSERT_TRUE(AssignScheme(&chosen, ini.ReadString("Schemes", "GeneratorDisplay", "Ocean")));
  SetGeneratorDisplaySettings(&chosen);
  EXPECT_EQ(CurrentGeneratorDisplaySettings()->BackGroundColor(), RGBColor(0, 0, 0));
  EXPECT_EQ(CurrentGeneratorDisplaySettings()->LCDOffColor(), RGBColor(0x30, 0x30, 0x30));
  EXPECT_EQ(displays.seen, CurrentGeneratorDisplaySettings());
  SetGeneratorDisplaySettings(&chosen);
  // The event was raised twice, the second time with unchanged colours. The first listener had
  // left by then, while the other two heard both calls.
  EXPECT_EQ(displays.selfRemoving, 1);
  EXPECT_EQ(displays.throwing, 2);
  EXPECT_EQ(displays.counting, 2);

  // displays is a local object, so its remaining methods must be off the shared event before it
  // goes out of scope.
  changed.Remove(&displays, &TDisplays::Throwing);
  changed.Remove(&displays, &TDisplays::Counting);
  TGeneratorDisplaySettings ocean;
  AssignScheme(&ocean, "Ocean");
  SetGeneratorDisplaySettings(&ocean);
}

}  // namespace
