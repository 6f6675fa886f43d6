// SPDX-License-Identifier: GPL-3.0-or-later
// Runt-pulse triggers: pulses that enter the band and leave it on the side they came from.
#include <gtest/gtest.h>

#include <vector>

#include "processor_levels.h"
#include "trigger_support.h"

namespace {

using namespace korvex_m_test;
using U8 = std::vector<uint8_t>;
using Hits = std::vector<uint64_t>;

class RuntTrigger : public MathLibrary {};

enum class Kind { Positive, Negative, Any };

BlockCall<uint8_t> runt(Kind kind, uint32_t condition = 0, uint32_t time1 = 0, uint32_t time2 = 0) {
  const auto function = kind == Kind::Positive   ? korvex_m_trigger_runt_pulse_positive_u8
                        : kind == Kind::Negative ? korvex_m_trigger_runt_pulse_negative_u8
                                                 : korvex_m_trigger_runt_pulse_any_u8;
  return [=](const uint8_t* d, uint64_t n, uint64_t* p, void** s) {
    return function(d, n, 200, 100, condition, time1, time2, p, s);
  };
}

TEST_F(RuntTrigger, FiresOnRuntsOfItsPolarity) {
  struct Case {
    Kind kind;
    U8 data;
    Hits hits;
  };
  const Case cases[] = {
      {Kind::Positive, {50, 150, 150, 50}, {3}},
      {Kind::Negative, {50, 150, 150, 50}, {}},
      {Kind::Any, {50, 150, 150, 50}, {3}},
      {Kind::Negative, {250, 150, 250}, {2}},
      {Kind::Positive, {250, 150, 250}, {}},
      {Kind::Positive, {50, 150, 250, 150, 50}, {}},  // reached the high level: no runt
      {Kind::Positive, {150, 50, 150, 50}, {3}},      // a fresh state only locates the signal first
      {Kind::Negative, {50, 250, 150, 250}, {3}},     // crosses the band in one step, then enters from above
      {Kind::Any, {50, 150, 50, 250, 150, 250, 150, 50}, {2, 5}},
      {Kind::Positive, {50, 100, 200, 100, 99}, {4}},  // both levels belong to the band
  };
  for_each_level([&](Level) {
    for (const Case& c : cases) {
      TriggerState state;
      EXPECT_EQ(all_hits(runt(c.kind), c.data, state.address()), c.hits);
    }
  });
}

TEST_F(RuntTrigger, DurationRunsFromEntryToExit) {
  for_each_level([](Level) {
    TriggerState three, four;
    EXPECT_EQ(all_hits(runt(Kind::Positive, 2, 3), U8{50, 150, 150, 150, 50}, three.address()), Hits{});
    EXPECT_EQ(all_hits(runt(Kind::Positive, 2, 3), U8{50, 150, 150, 150, 150, 50}, four.address()), Hits{5});
  });
}

TEST_F(RuntTrigger, MeasuresAcrossBlocks) {
  for_each_level([](Level) {
    TriggerState state;
    EXPECT_EQ(call_block(runt(Kind::Positive, 3, 4, 4), U8{50, 50, 150, 150}, state.address()), 4u);
    EXPECT_EQ(call_block(runt(Kind::Positive, 3, 4, 4), U8{150, 150, 50}, state.address()), 2u);
  });
}

}  // namespace
