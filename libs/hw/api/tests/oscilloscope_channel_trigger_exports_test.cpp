/*
 * Checks the trigger exports of a channel on the same fake oscilloscope, with the return value and
 * the status judged together. The settings depend on one another in a chain: measure mode and
 * channel decide whether there is a trigger, its kind decides the levels, hysteresis values and
 * conditions, and the condition decides the times. Tests therefore set the kind before the
 * condition and the condition before a time. NOT_SUPPORTED marks a setting that does not exist in
 * the present state, INVALID_INDEX an index past those in use, and INVALID_VALUE an argument that
 * cannot be taken. The _ex exports judge the settings passed to them and leave the channel's own
 * alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "api/tests/oscilloscope_channel_fixture.h"
#include "api/tests/test_values.h"

namespace korvex::hw::testing {
namespace {

constexpr uint32_t kAbsolute = KORVEX_HW_TRIGGER_LEVEL_MODE_ABSOLUTE;
constexpr uint32_t kRelative = KORVEX_HW_TRIGGER_LEVEL_MODE_RELATIVE;

// The fake channels offer every kind; falling edges take SHORTER or LONGER,
// positive pulses all but NONE, negative pulses every condition, rising edges
// none, and the other kinds NONE only.
class ChannelTriggerApiTest : public ChannelApiTest {
 protected:
  // Opens the scope for all tests here, so their bodies do not call open() themselves. If opening
  // fails, the fatal assertion inside it makes GoogleTest skip the body. Channel 1 loses the EDGE
  // kind, which gives the tests a kind that is valid but missing on one channel.
  void SetUp() override {
    ChannelApiTest::SetUp();
    open([](OscilloscopeInfo& info) { info.channels[1].triggerKinds &= ~KORVEX_HW_TRIGGER_KIND_EDGE; });
  }
};

// Every trigger setting export, called on channel 0.
using TriggerCall = std::function<double(korvex_hw_handle)>;

// The exports return bool, integers or double, and the common signature converts them all to
// double, so one loop can expect 0.0 from each. The questions has_trigger and is_available are
// left out because they answer false with SUCCESS when there is no trigger. An export added here
// is covered by both the stream mode test and the test for a channel without kinds.
std::vector<TriggerCall> triggerSettingCalls() {
  return {
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_enabled(h, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_set_enabled(h, 0, true); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_kinds(h, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_kind(h, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_set_kind(h, 0, 2); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_conditions(h, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_condition(h, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_set_condition(h, 0, 2); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_level_modes(h, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_level_mode(h, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_set_level_mode(h, 0, kAbsolute); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_level_count(h, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_level(h, 0, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_set_level(h, 0, 0, 0.3); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_hysteresis_count(h, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_hysteresis(h, 0, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_set_hysteresis(h, 0, 0, 0.1); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_time_count(h, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_get_time(h, 0, 0); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_set_time(h, 0, 0, 0.1); },
      [](korvex_hw_handle h) { return korvex_hw_oscilloscope_channel_trigger_verify_time(h, 0, 0, 0.1); },
  };
}

// Stream mode hides the trigger settings without clearing them. The kind is moved off its default,
// RISING, first, so that finding FALLING again in block mode proves it was kept and not set up
// anew.
TEST_F(ChannelTriggerApiTest, StreamModeHidesTheTriggerAndBlockModeBringsItBack) {
  ASSERT_EQ(korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, KORVEX_HW_TRIGGER_KIND_FALLING),
            KORVEX_HW_TRIGGER_KIND_FALLING);
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_has_trigger(scope, 0));
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_STREAM);
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_has_trigger(scope, 0));
  const auto calls = triggerSettingCalls();
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i](scope), 0.0) << "call " << i;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED) << "call " << i;
  }
  // The scope is in stream mode at this point; the _ex form goes by the mode it is given, so it
  // can still say yes for block mode.
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_has_trigger_ex(scope, 0, KORVEX_HW_MEASURE_MODE_BLOCK));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_has_trigger_ex(scope, 0, KORVEX_HW_MEASURE_MODE_STREAM));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // A malformed mode also answers false, but with INVALID_VALUE, which sets it apart from the
  // plain no for stream mode.
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_has_trigger_ex(scope, 0, 3));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_kinds_ex(scope, 0, KORVEX_HW_MEASURE_MODE_STREAM), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  // Fifteen kinds, bits 0 to 14, the same fifteen that the kind test walks through on this
  // channel.
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_kinds_ex(scope, 0, KORVEX_HW_MEASURE_MODE_BLOCK), 0x7FFFu);
  // Whether a trigger is available is a question with a valid answer in stream mode, hence SUCCESS
  // where the setting exports report NOT_SUPPORTED.
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_trigger_is_available(scope, 0));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_kind(scope, 0), KORVEX_HW_TRIGGER_KIND_FALLING);
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_trigger_get_enabled(scope, 0));
}

// The measure mode is still block, so here the empty set of kinds alone takes the trigger away.
// The record is edited after opening, which means the exports consult it at the time of the call.
TEST_F(ChannelTriggerApiTest, AChannelWithoutKindsHasNoTrigger) {
  hardware->editInfo().channels[0].triggerKinds = 0;
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_has_trigger(scope, 0));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_has_trigger_ex(scope, 0, KORVEX_HW_MEASURE_MODE_BLOCK));
  const auto calls = triggerSettingCalls();
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i](scope), 0.0) << "call " << i;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED) << "call " << i;
  }
}

// A kind must be exactly one bit and one the channel offers. The refused values are a kind missing
// on channel 1, NONE, two bits, no bit and a bit above the known kinds. EDGE is then accepted on
// channel 0, so its refusal came from the channel and not from the value.
TEST_F(ChannelTriggerApiTest, SetKindTakesOneKindTheChannelHas) {
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_kind(scope, 1), KORVEX_HW_TRIGGER_KIND_RISING);
  for (const uint64_t bad :
       {KORVEX_HW_TRIGGER_KIND_EDGE, KORVEX_HW_TRIGGER_KIND_NONE, uint64_t{3}, uint64_t{0}, uint64_t{1} << 40}) {
    EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 1, bad), KORVEX_HW_TRIGGER_KIND_RISING) << bad;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
  }
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, KORVEX_HW_TRIGGER_KIND_EDGE),
            KORVEX_HW_TRIGGER_KIND_EDGE);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  // Levels and hysteresis values each kind uses.
  const std::array<uint32_t, 15> levels{1, 1, 2, 2, 1, 2, 2, 1, 1, 2, 2, 2, 2, 1, 1};
  const std::array<uint32_t, 15> hystereses{1, 1, 0, 0, 2, 2, 2, 1, 1, 0, 1, 1, 2, 1, 1};
  // The tables are indexed by bit position, so k = 4 means kind 16 with one level and two
  // hysteresis values. A new kind needs an entry in both tables and a higher bound here.
  for (uint32_t k = 0; k < 15; ++k) {
    // Fatal on failure, because the counts read next would otherwise belong to the kind of the
    // previous round.
    ASSERT_EQ(korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, uint64_t{1} << k), uint64_t{1} << k);
    EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_level_count(scope, 0), levels[k]) << k;
    EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_hysteresis_count(scope, 0), hystereses[k]) << k;
  }
  korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, KORVEX_HW_TRIGGER_KIND_INWINDOW);
  // INWINDOW uses no hysteresis at all, so even index 0 is NOT_SUPPORTED. It does use levels, so a
  // level index that is too high gets INVALID_INDEX instead.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_get_hysteresis(scope, 0, 0), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_get_level(scope, 0, 2), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_INDEX);
}

// One row for a level or hysteresis setter. Request and inEffect are fractions of the range in
// relative mode and volts in absolute mode.
struct LevelCase {
  double request;
  double inEffect;
  int32_t status;
};

// Relative values run from 0 to 1, where 0 is the bottom of the range and 1 the top. Both ends
// clip, so -0.2 becomes 0 and 1.5 becomes 1. A negative value is clipped here, where a negative
// range or time is refused; NaN is still refused and leaves the old value.
TEST_F(ChannelTriggerApiTest, RelativeLevelsAndHysteresisStayWithinTheRange) {
  ASSERT_EQ(korvex_hw_oscilloscope_channel_trigger_get_level_mode(scope, 0), kRelative);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_level_modes(scope, 0), kRelative | kAbsolute);
  // Each case starts on 0.5.
  const LevelCase levels[] = {
      {0.3, 0.3, KORVEX_HW_STATUS_SUCCESS},        {1.0, 1.0, KORVEX_HW_STATUS_SUCCESS},
      {1.5, 1.0, KORVEX_HW_STATUS_VALUE_CLIPPED},  {-0.2, 0.0, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {kNaN, 0.5, KORVEX_HW_STATUS_INVALID_VALUE}, {0.5, 0.5, KORVEX_HW_STATUS_SUCCESS},
  };
  for (const LevelCase& c : levels) {
    // Without this reset the NaN row would find the 0 left by the row before it, not the 0.5 it
    // expects to survive.
    ASSERT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_level(scope, 0, 0, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_level(scope, 0, 0, c.request), c.inEffect) << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_get_level(scope, 0, 0), c.inEffect) << c.request;
  }
  // Each case starts on 0.05.
  const LevelCase hystereses[] = {
      {0.1, 0.1, KORVEX_HW_STATUS_SUCCESS},
      {-0.1, 0.0, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {1.2, 1.0, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {kNaN, 0.05, KORVEX_HW_STATUS_INVALID_VALUE},
  };
  for (const LevelCase& c : hystereses) {
    ASSERT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_hysteresis(scope, 0, 0, 0.05), 0.05);
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_hysteresis(scope, 0, 0, c.request), c.inEffect)
        << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_get_hysteresis(scope, 0, 0), c.inEffect) << c.request;
  }
  // The default kind, RISING, uses one level and one hysteresis value, so index 1 is already past
  // the end. The answer is 0, as there is no such value in effect.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_level(scope, 0, 1, 0.5), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_INDEX);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_hysteresis(scope, 0, 1, 0.5), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_INDEX);
}

// Shows which quantity survives a change of range: the volts in absolute mode, the fraction in
// relative mode. The two are linked by fraction = (level + range) / (2 * range) on a symmetric
// volt range.
TEST_F(ChannelTriggerApiTest, AbsoluteLevelsKeepTheirValueWhenTheRangeChanges) {
  // Setting the range by hand also ends auto ranging. That matters, because with auto ranging on
  // the limits would be those of the largest range and 5 V would not be clipped to 2.
  korvex_hw_oscilloscope_channel_set_range(scope, 0, 2);
  ASSERT_FALSE(korvex_hw_oscilloscope_channel_get_auto_ranging(scope, 0));
  for (const uint32_t bad : {0u, 3u, 4u}) {
    EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_set_level_mode(scope, 0, bad), kRelative) << bad;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
  }
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_set_level_mode(scope, 0, kAbsolute), kAbsolute);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  // On the 2 V range levels lie within -2 ... 2 V.
  const LevelCase cases[] = {
      {1.0, 1.0, KORVEX_HW_STATUS_SUCCESS},
      {5.0, 2.0, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {-3.0, -2.0, KORVEX_HW_STATUS_VALUE_CLIPPED},
  };
  for (const LevelCase& c : cases) {
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_level(scope, 0, 0, c.request), c.inEffect) << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
  }
  korvex_hw_oscilloscope_channel_trigger_set_level(scope, 0, 0, 1.0);
  korvex_hw_oscilloscope_channel_trigger_set_level_mode(scope, 0, kRelative);
  // 1 V on the range from -2 to 2 V lies at (1 + 2) / 4 = 0.75.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_get_level(scope, 0, 0), 0.75);

  korvex_hw_oscilloscope_channel_trigger_set_level_mode(scope, 0, kAbsolute);
  korvex_hw_oscilloscope_channel_set_range(scope, 0, 4);
  // The level stays at 1 V although the range doubled, so the fraction behind it has to change.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_get_level(scope, 0, 0), 1.0);
  korvex_hw_oscilloscope_channel_trigger_set_level_mode(scope, 0, kRelative);
  // The same 1 V on the range from -4 to 4 V lies at (1 + 4) / 8 = 0.625.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_get_level(scope, 0, 0), 0.625);

  // In relative mode the fraction stays and its meaning follows the range.
  korvex_hw_oscilloscope_channel_trigger_set_level(scope, 0, 0, 0.75);
  // Down to 2 V and back to 4 V: neither step may disturb the fraction.
  korvex_hw_oscilloscope_channel_set_range(scope, 0, 2);
  korvex_hw_oscilloscope_channel_set_range(scope, 0, 4);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_get_level(scope, 0, 0), 0.75);
  korvex_hw_oscilloscope_channel_trigger_set_level_mode(scope, 0, kAbsolute);
  // 0.75 of the span from -4 to 4 V is -4 + 0.75 * 8 = 2 V.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_get_level(scope, 0, 0), 2.0);
}

// With auto ranging, an absolute level the present range cannot hold moves the range up instead of
// being clipped. Clipping starts at the largest range, 80 V.
TEST_F(ChannelTriggerApiTest, AnAbsoluteLevelBeyondTheRangeRaisesItWithAutoRanging) {
  korvex_hw_oscilloscope_channel_set_range(scope, 0, 2);
  // Has to follow the line above, since setting a range by hand switches auto ranging off.
  korvex_hw_oscilloscope_channel_set_auto_ranging(scope, 0, true);
  ASSERT_TRUE(korvex_hw_oscilloscope_channel_trigger_get_enabled(scope, 0));
  korvex_hw_oscilloscope_channel_trigger_set_level_mode(scope, 0, kAbsolute);
  // With auto ranging the limits are those of the largest range.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_level(scope, 0, 0, 5.0), 5.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // 8 is the smallest listed range that holds 5 V; the next one down is 4.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_range(scope, 0), 8);
  // Lower levels never lower the range again. (The level is kept as a
  // fraction of the range, so it reads back within rounding.)
  EXPECT_NEAR(korvex_hw_oscilloscope_channel_trigger_set_level(scope, 0, 0, 0.1), 0.1, 1e-12);
  // 0.1 V would fit the smallest range, yet 8 stays. The level is then held as (0.1 + 8) / 16 =
  // 0.50625, which is why it was compared with a tolerance.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_range(scope, 0), 8);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_level(scope, 0, 0, 500), 80);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_CLIPPED);
}

// Walks one channel from a kind without conditions to kinds with some, and from conditions with no
// time to those with one or two. The steps build on each other, so their order matters.
TEST_F(ChannelTriggerApiTest, ConditionsFollowTheKindAndDecideTheTimes) {
  ASSERT_EQ(korvex_hw_oscilloscope_channel_trigger_get_kind(scope, 0), KORVEX_HW_TRIGGER_KIND_RISING);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_conditions(scope, 0), 0u);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_condition(scope, 0), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  // Even NONE is refused for a rising edge: the kind has no conditions, which is different from
  // having NONE as its choice.
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_set_condition(scope, 0, KORVEX_HW_TRIGGER_CONDITION_NONE), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_time_count(scope, 0), 0u);

  korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, KORVEX_HW_TRIGGER_KIND_FALLING);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_conditions(scope, 0), 6u);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_condition(scope, 0), KORVEX_HW_TRIGGER_CONDITION_LONGER);
  // A valid condition that falling edges lack, no bit, two bits and an unknown bit. 6 is the very
  // mask that get_conditions returned, but a set of conditions is not a single condition.
  for (const uint32_t bad : {KORVEX_HW_TRIGGER_CONDITION_INSIDE, 0u, 6u, 32u}) {
    EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_set_condition(scope, 0, bad), KORVEX_HW_TRIGGER_CONDITION_LONGER)
        << bad;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
  }
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_set_condition(scope, 0, KORVEX_HW_TRIGGER_CONDITION_SHORTER),
            KORVEX_HW_TRIGGER_CONDITION_SHORTER);
  // SHORTER compares against one time; INSIDE below needs two.
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_time_count(scope, 0), 1u);

  korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, KORVEX_HW_TRIGGER_KIND_PULSENEGATIVE);
  korvex_hw_oscilloscope_channel_trigger_set_condition(scope, 0, KORVEX_HW_TRIGGER_CONDITION_INSIDE);
  ASSERT_EQ(korvex_hw_oscilloscope_channel_trigger_get_time_count(scope, 0), 2u);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_time(scope, 0, 1, 0.006), 0.006);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // INSIDE uses indexes 0 and 1, so 2 is the first one past the end.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_time(scope, 0, 2, 0.006), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_INDEX);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_time(scope, 0, 0, 0.005), 0.005);
  // A time must be above zero. The setter and the verify call both answer a bad one with the time
  // in effect, 0.005, and not with 0.
  for (const double bad : {0.0, -1.0, kNaN}) {
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_time(scope, 0, 0, bad), 0.005) << bad;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_verify_time(scope, 0, 0, bad), 0.005) << bad;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
  }

  korvex_hw_oscilloscope_channel_trigger_set_condition(scope, 0, KORVEX_HW_TRIGGER_CONDITION_NONE);
  // The time just worked with is out of reach, because NONE uses no times. The status is
  // NOT_SUPPORTED rather than INVALID_INDEX, since no index would do.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_time(scope, 0, 0, 0.001), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);

  // A kind that does not allow NONE moves to its first condition, whose time
  // is verified again under the instrument's present limit.
  verify->triggerTimeMax = 0.002;
  korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, KORVEX_HW_TRIGGER_KIND_PULSEPOSITIVE);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_condition(scope, 0), KORVEX_HW_TRIGGER_CONDITION_SHORTER);
  // A time above the new limit, such as the 0.005 set earlier, comes out as 0.002 merely by
  // changing the kind.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_get_time(scope, 0, 0), 0.002);

  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_verify_time(scope, 0, 0, 0.001), 0.001);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // A time over the limit reports MODIFIED, not CLIPPED as levels do, since it is the verifier's
  // answer that replaces it.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_time(scope, 0, 0, 0.01), 0.002);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_MODIFIED);
  // A time different from the limit, so that the verify call below, which answers 0.002, would be
  // noticed if it stored its result.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_set_time(scope, 0, 0, 0.0015), 0.0015);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_verify_time(scope, 0, 0, 0.01), 0.002);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_MODIFIED);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_get_time(scope, 0, 0), 0.0015);
}

// The arguments of one verify_time_ex call with the expected answer. Channel 0 and a sample rate
// of 1e6 are fixed in the loop.
struct VerifyExCase {
  uint32_t index;
  double time;
  uint32_t mode;
  uint64_t kind;
  uint32_t condition;
  double result;
  int32_t status;
};

// The channel stays on RISING, which uses no times, while the rows ask about falling edges.
// Well-formed settings that do not go together, such as FALLING with INSIDE or any kind in stream
// mode, are NOT_SUPPORTED. Malformed ones, such as two kind bits or an unknown condition, are
// INVALID_VALUE. Index 1 is INVALID_INDEX because SHORTER uses one time.
TEST_F(ChannelTriggerApiTest, VerifyTimeExJudgesTheGivenSettings) {
  verify->triggerTimeMax = 0.002;
  constexpr uint32_t kBlock = KORVEX_HW_MEASURE_MODE_BLOCK;
  constexpr uint64_t kFalling = KORVEX_HW_TRIGGER_KIND_FALLING;
  constexpr uint32_t kShorter = KORVEX_HW_TRIGGER_CONDITION_SHORTER;
  const VerifyExCase cases[] = {
      {0, 0.001, kBlock, kFalling, kShorter, 0.001, KORVEX_HW_STATUS_SUCCESS},
      {0, 0.01, kBlock, kFalling, kShorter, 0.002, KORVEX_HW_STATUS_VALUE_MODIFIED},
      {1, 0.001, kBlock, kFalling, kShorter, 0.0, KORVEX_HW_STATUS_INVALID_INDEX},
      {0, 0.001, KORVEX_HW_MEASURE_MODE_STREAM, kFalling, kShorter, 0.0, KORVEX_HW_STATUS_NOT_SUPPORTED},
      {0, 0.001, kBlock, KORVEX_HW_TRIGGER_KIND_RISING, kShorter, 0.0, KORVEX_HW_STATUS_NOT_SUPPORTED},
      {0, 0.001, kBlock, kFalling, KORVEX_HW_TRIGGER_CONDITION_INSIDE, 0.0, KORVEX_HW_STATUS_NOT_SUPPORTED},
      {0, 0.001, kBlock, 3, kShorter, 0.0, KORVEX_HW_STATUS_INVALID_VALUE},
      {0, 0.001, kBlock, KORVEX_HW_TRIGGER_KIND_NONE, kShorter, 0.0, KORVEX_HW_STATUS_INVALID_VALUE},
      {0, 0.001, 3, kFalling, kShorter, 0.0, KORVEX_HW_STATUS_INVALID_VALUE},
      {0, 0.001, kBlock, kFalling, 0, 0.0, KORVEX_HW_STATUS_INVALID_VALUE},
      {0, 0.001, kBlock, kFalling, 32, 0.0, KORVEX_HW_STATUS_INVALID_VALUE},
      // The channel's own kind takes no condition, so it has no time to answer with.
      {0, -1.0, kBlock, kFalling, kShorter, 0.0, KORVEX_HW_STATUS_INVALID_VALUE},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const VerifyExCase& c = cases[i];
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_verify_time_ex(scope, 0, c.index, c.time, c.mode, 1e6,
                                                                           c.kind, c.condition),
                     c.result)
        << "case " << i;
    EXPECT_EQ(status(), c.status) << "case " << i;
  }
  // Asking about FALLING must not have selected it.
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_kind(scope, 0), KORVEX_HW_TRIGGER_KIND_RISING);

  // Also independent of the present kind: the channel is on RISING, which has no conditions, and
  // still the mask for falling edges comes back.
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_conditions_ex(scope, 0, kBlock, kFalling), 6u);
  // A proper single kind that channel 1 does not offer is NOT_SUPPORTED. The value 6 at the end
  // has two bits and is INVALID_VALUE.
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_conditions_ex(scope, 1, kBlock, KORVEX_HW_TRIGGER_KIND_EDGE),
            0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_conditions_ex(scope, 0, KORVEX_HW_MEASURE_MODE_STREAM, kFalling),
            0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_trigger_get_conditions_ex(scope, 0, kBlock, 6), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
}

// The return value is the state of the trigger after the call, not whether the call worked. That
// is why switching off can return true: the trigger is still on.
TEST_F(ChannelTriggerApiTest, AnUnavailableTriggerCannotBeSwitched) {
  ASSERT_TRUE(korvex_hw_oscilloscope_channel_trigger_get_enabled(scope, 0));
  verify->noTrigger = {1};
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_trigger_is_available(scope, 1));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, 1, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_AVAILABLE);
  // The trigger is off already, so nothing needs to change and the call succeeds even though the
  // trigger is unavailable.
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, 1, false));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  verify->noTrigger.clear();
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, 1, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // A trigger that became unavailable is dropped at the next channel change,
  // and cannot be switched off before that: the call says so.
  verify->noTrigger = {1};
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, 1, false));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_AVAILABLE);
  // Any channel change would do; switching channel 0 makes the library look at the triggers again
  // and drop that of channel 1.
  korvex_hw_oscilloscope_channel_set_enabled(scope, 0, false);
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_trigger_get_enabled(scope, 1));
  // Channel 0 itself is now off, yet its trigger flag stays set. What gets dropped is an
  // unavailable trigger, not the trigger of a disabled channel.
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_trigger_get_enabled(scope, 0));
}

// As with the channel flags, any byte but 0 counts as set, so 9 reads as true. The recorded
// trigger flags are what the test compares.
TEST_F(ChannelTriggerApiTest, AvailabilityExAsksWithBothFlagArrays) {
  const uint8_t enabled[] = {1, 1};
  const uint8_t triggers[] = {0, 9};
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_trigger_is_available_ex(scope, 1, KORVEX_HW_MEASURE_MODE_BLOCK, 1e6, 8,
                                                                     reinterpret_cast<const bool*>(enabled),
                                                                     reinterpret_cast<const bool*>(triggers), 2));
  EXPECT_EQ(verify->lastTriggerEnables, (ChannelEnables{false, true}));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_trigger_is_available_ex(scope, 1, KORVEX_HW_MEASURE_MODE_STREAM, 1e6, 8,
                                                                      nullptr, nullptr, 0));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // The flags changed from the previous call, so the question reached the verifier in stream mode
  // too. Null arrays arrive as two cleared flags, one per channel, and not as an empty set.
  EXPECT_EQ(verify->lastTriggerEnables, (ChannelEnables{false, false}));
  // Here false means that the mode is malformed; for stream mode it was a real answer and came
  // with SUCCESS.
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_trigger_is_available_ex(scope, 1, 0, 1e6, 8, nullptr, nullptr, 0));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);

  // The hardware tells which channel fired.
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_trigger_is_triggered(scope, 0));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_trigger_is_triggered(scope, 1));
}

}  // namespace
}  // namespace korvex::hw::testing
