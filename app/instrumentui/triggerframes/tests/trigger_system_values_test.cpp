/*
 * Pins down the trigger helpers that need no window: stepping a time-out by decades, turning
 * time-outs and pre-sample shares into text and back, and choosing the list entry that matches the
 * sources in use.
 */
#include "instrumentui/triggerframes/trigger_system_values.h"

#include <gtest/gtest.h>

namespace {

struct TTimeOutStep {
  double from;
  bool up;
  // Empty when no further step exists, as for up from 10 or from -1.
  std::optional<double> to;
};

TEST(TriggerSystemValues, TimeOutButtonsStepInDecades) {
  const TTimeOutStep cases[] = {
      {1, true, 10},   {1, false, 0.1},      {0.01, false, 0}, {0.01, true, 0.1}, {0.005, true, 0.01},
      {0.05, true, 1}, {0.05, false, 0.001}, {10, true, {}},   {10, false, 1},    {20, false, 10},
      {-1, true, {}},  {-1, false, 10},      {0, true, 0.01},  {0, false, 0},
  };
  // A start between decades can pass over the nearest one: 0.05 goes up to 1 and down to 0.001.
  for (const TTimeOutStep& c : cases) {
    const std::optional<double> to = SteppedTimeOut(c.from, c.up);
    ASSERT_EQ(to.has_value(), c.to.has_value()) << c.from << (c.up ? " up" : " down");
    if (to) {
      EXPECT_NEAR(*to, *c.to, 1e-12) << c.from << (c.up ? " up" : " down");
    }
  }
  EXPECT_FALSE(TimeOutCanStepUp(10));
  EXPECT_TRUE(TimeOutCanStepUp(9.99));
  EXPECT_FALSE(TimeOutCanStepDown(0));
  EXPECT_FALSE(TimeOutCanStepUp(-1));
  EXPECT_FALSE(TimeOutCanStepDown(-1));
}

TEST(TriggerSystemValues, TimeOutAndPreSamplesReadAsTheyAreShown) {
  EXPECT_EQ(TimeOutText(0.1), "100 ms");
  EXPECT_EQ(PreSamplesText(0.5), "50 %");
  const struct {
    const char* text;
    bool ok;
    double value;
  } timeOuts[] = {{"2 s", true, 2}, {"2", true, 2}, {"100 m", true, 0.1}, {"abc", false, -7}, {"1/0 s", false, -7}};
  for (const auto& c : timeOuts) {
    // -7 marks an untouched output: text that cannot be read must leave the caller's value alone.
    double value = -7;
    EXPECT_EQ(TextToTimeOut(QString::fromLatin1(c.text), value), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  double p = -7;
  ASSERT_TRUE(TextToPreSamples(QStringLiteral("95 %"), p));
  EXPECT_DOUBLE_EQ(p, 0.95);
}

TEST(TriggerSystemValues, TheSourcesUseSelectsTheirEntry) {
  // No source used gives 0, a single one at index i gives i + 1, and several, or true as the
  // second argument, give the entry after the last source, here 4.
  EXPECT_EQ(SourceEntryFor({false, false, false}, false), 0);
  EXPECT_EQ(SourceEntryFor({false, true, false}, false), 2);
  EXPECT_EQ(SourceEntryFor({true, false, true}, false), 4);
  EXPECT_EQ(SourceEntryFor({false, true, false}, true), 4);
  EXPECT_EQ(SourceEntryFor({}, false), 0);
}

}  // namespace
