// SPDX-License-Identifier: GPL-3.0-or-later
// Interval and pulse-width triggers: times counted in samples across blocks.
#include <gtest/gtest.h>

#include <vector>

#include "processor_levels.h"
#include "trigger_support.h"

namespace {

using namespace korvex_m_test;
using U8 = std::vector<uint8_t>;
using Hits = std::vector<uint64_t>;

class TimedTrigger : public MathLibrary {};

BlockCall<uint8_t> interval_u8(uint32_t condition, uint32_t time1, uint32_t time2 = 0) {
  return [=](const uint8_t* d, uint64_t n, uint64_t* p, void** s) {
    return korvex_m_trigger_interval_positive_u8(d, n, 120, 100, condition, time1, time2, p, s);
  };
}

// A block resting at 90 with a rising edge (a sample at 130) at each position.
U8 edges_at(std::initializer_list<uint64_t> positions, uint64_t length = 64) {
  U8 block(length, 90);
  for (uint64_t at : positions) block[at] = 130;
  return block;
}

TEST_F(TimedTrigger, IntervalMeasuresFromThePreviousEdge) {
  for_each_level([](Level) {
    struct Case {
      uint32_t condition, time1, time2;
      Hits hits;
    };
    const U8 block = edges_at({10, 13, 30, 36});  // intervals 3, 17 and 6
    for (const Case& c :
         {Case{1, 5, 0, {13}}, Case{2, 5, 0, {30, 36}}, Case{0, 0, 0, {13, 30, 36}}, Case{3, 6, 6, {36}},
          Case{4, 6, 6, {13, 30}}, Case{3, 3, 17, {13, 30, 36}}, Case{7, 0, 0, {}}}) {
      TriggerState state;
      EXPECT_EQ(all_hits(interval_u8(c.condition, c.time1, c.time2), block, state.address()), c.hits) << c.condition;
    }
  });
}

TEST_F(TimedTrigger, IntervalSpansBlocksAndKeepsFollowingEdgesWithoutHits) {
  for_each_level([](Level) {
    TriggerState state;
    EXPECT_EQ(call_block(interval_u8(3, 6, 6), edges_at({60}), state.address()), 64u);
    EXPECT_EQ(call_block(interval_u8(3, 6, 6), edges_at({2}), state.address()), 2u);

    // A condition that never holds still records each edge.
    TriggerState following;
    EXPECT_EQ(call_block(interval_u8(7, 0), edges_at({10, 40}), following.address()), 64u);
    EXPECT_EQ(call_block(interval_u8(3, 30, 30), edges_at({6}), following.address()), 6u);
  });
}

TEST_F(TimedTrigger, ABlockLeftAfterAHitIsPassedOnceMoreAtItsEnd) {
  TriggerState state;
  const U8 first = edges_at({10, 20});
  EXPECT_EQ(call_block(interval_u8(0, 0), first, state.address()), 20u);
  uint64_t pos = first.size();
  EXPECT_EQ(korvex_m_trigger_interval_positive_u8(first.data(), first.size(), 120, 100, 0, 0, 0, &pos, state.address()),
            0);
  EXPECT_EQ(pos, first.size());
  // 44 samples to the end of the first block and 5 into the second.
  EXPECT_EQ(call_block(interval_u8(3, 49, 49), edges_at({5}), state.address()), 5u);

  // An empty block moves nothing.
  TriggerState empty;
  EXPECT_EQ(call_block(interval_u8(3, 7, 7), edges_at({60}), empty.address()), 64u);
  EXPECT_EQ(call_block(interval_u8(3, 7, 7), U8{}, empty.address()), 0u);
  EXPECT_EQ(call_block(interval_u8(3, 7, 7), edges_at({3}), empty.address()), 3u);
}

TEST_F(TimedTrigger, NegativeIntervalTakesArmLevelFirst) {
  U8 block(40, 150);
  block[5] = block[25] = 90;
  TriggerState state;
  uint64_t pos = 0;
  EXPECT_EQ(
      korvex_m_trigger_interval_negative_u8(block.data(), block.size(), 140, 100, 3, 20, 20, &pos, state.address()), 0);
  EXPECT_EQ(pos, 25u);
}

TEST_F(TimedTrigger, PulseWidthFiresAtThePulseEnd) {
  const BlockCall<uint16_t> longer = [](const uint16_t* d, uint64_t n, uint64_t* p, void** s) {
    return korvex_m_trigger_pulse_width_positive_u16(d, n, 1000, 900, 2, 4, 0, p, s);
  };
  for_each_level([&](Level) {
    TriggerState state;
    EXPECT_EQ(call_block(longer, std::vector<uint16_t>{800, 1000, 1000, 1000, 1000, 1000, 850}, state.address()), 6u);
    TriggerState shorter_pulse;
    EXPECT_EQ(call_block(longer, std::vector<uint16_t>{800, 1000, 1000, 1000, 1000, 850}, shorter_pulse.address()), 6u);

    // Started in one block, ended in the next: 3 + 2 samples wide.
    TriggerState split;
    EXPECT_EQ(call_block(longer, std::vector<uint16_t>{800, 950, 1200, 1100, 1000}, split.address()), 5u);
    EXPECT_EQ(call_block(longer, std::vector<uint16_t>{1000, 1000, 900}, split.address()), 2u);
  });
}

TEST_F(TimedTrigger, NegativePulseIsTheMirrorImage) {
  const std::vector<uint8_t> block{200, 90, 90, 90, 150, 80, 160};
  TriggerState state;
  std::vector<uint64_t> hits;
  const BlockCall<uint8_t> any_width = [](const uint8_t* d, uint64_t n, uint64_t* p, void** s) {
    return korvex_m_trigger_pulse_width_negative_u8(d, n, 150, 100, 0, 0, 0, p, s);
  };
  EXPECT_EQ(all_hits(any_width, block, state.address()), (Hits{4, 6}));
}

// With no gap between the levels one sample can start a pulse and end the one
// before it; a pulse never ends on its own start, so the search always moves on.
TEST_F(TimedTrigger, PulseWidthWithEqualLevelsEndsEachPulseAfterItsStart) {
  const BlockCall<uint8_t> equal_levels = [](const uint8_t* d, uint64_t n, uint64_t* p, void** s) {
    return korvex_m_trigger_pulse_width_positive_u8(d, n, 100, 100, 0, 0, 0, p, s);
  };
  const BlockCall<uint8_t> never_short_enough = [](const uint8_t* d, uint64_t n, uint64_t* p, void** s) {
    return korvex_m_trigger_pulse_width_positive_u8(d, n, 100, 100, 1, 1, 0, p, s);
  };
  TriggerState state;
  EXPECT_EQ(all_hits(equal_levels, U8{50, 150, 150, 100, 50}, state.address()), (Hits{3, 4}));
  TriggerState flat;
  EXPECT_EQ(call_block(never_short_enough, U8(200, 100), flat.address()), 200u);
}

}  // namespace
