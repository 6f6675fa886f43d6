// SPDX-License-Identifier: GPL-3.0-or-later
// Edge and window triggers on the cases a caller relies on, on every processor level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "processor_levels.h"
#include "trigger_support.h"

namespace {

using namespace korvex_m_test;
using U8 = std::vector<uint8_t>;
using Hits = std::vector<uint64_t>;

// Feeds short hand-made signals to the edge and window trigger kernels and compares the position
// each reports with the expected index. Every kernel here except window outside also takes a state
// address, which carries the phase of the search from one call to the next, so independent cases
// each start with a new TriggerState. Positions count from the start of the current block, and an
// answer equal to the sample count means no hit.
class Trigger : public MathLibrary {};

const BlockCall<uint8_t> kRising = [](const uint8_t* d, uint64_t n, uint64_t* p, void** s) {
  return korvex_m_trigger_edge_rising_u8(d, n, 100, 120, p, s);
};
const BlockCall<uint8_t> kAny = [](const uint8_t* d, uint64_t n, uint64_t* p, void** s) {
  return korvex_m_trigger_edge_any_u8(d, n, 140, 100, 120, p, s);
};
// The levels run upper inner 140, upper outer 150, lower inner 60, lower outer 50: the signal must
// be within 60 to 140 before a sample above 150 or below 50 counts as an exit.
const BlockCall<uint8_t> kExit = [](const uint8_t* d, uint64_t n, uint64_t* p, void** s) {
  return korvex_m_trigger_window_exit_u8(d, n, 140, 150, 60, 50, p, s);
};

TEST_F(Trigger, RisingEdgeArmsBelowAndFiresAtTheLevel) {
  for_each_level([](Level) {
    struct Case {
      U8 data;
      uint64_t pos;
    };
    // The arm level is strict and the trigger level inclusive: in {99, 120}, 99 is below 100 and
    // arms, and 120 fires. In {90, 110, 119} nothing reaches 120, so the answer is the count 3.
    for (const Case& c : {Case{{130, 90, 110, 125}, 3}, Case{{90, 125}, 1}, Case{{200, 200, 200}, 3},
                          Case{{90, 110, 119}, 3}, Case{{99, 120}, 1}}) {
      TriggerState state;
      EXPECT_EQ(call_block(kRising, c.data, state.address()), c.pos);
    }
    // 'Already high' does not fire before the signal has been below the arm level.
    TriggerState state;
    EXPECT_EQ(call_block(kRising, U8{200, 200, 200}, state.address()), 3u);
    EXPECT_EQ(call_block(kRising, U8{125, 99, 125}, state.address()), 2u);
  });
}

TEST_F(Trigger, RisingEdgeContinuesAcrossBlocksAndNeverFiresTwiceOnOneSample) {
  for_each_level([](Level) {
    TriggerState state;
    EXPECT_EQ(call_block(kRising, U8{130, 90}, state.address()), 2u);
    EXPECT_EQ(call_block(kRising, U8{110, 125}, state.address()), 1u);

    TriggerState again;
    EXPECT_EQ(all_hits(kRising, U8{90, 125, 125, 90, 130, 130}, again.address()), (Hits{1, 4}));
  });
}

TEST_F(Trigger, LevelArgumentsAreCutToTheSampleType) {
  TriggerState u8_state, i16_state;
  const U8 data{90, 125};
  uint64_t pos = 0;
  // 256 + 100 keeps its low byte 100 and 512 + 120 keeps 120; uncut, no 8-bit sample could reach
  // the trigger level 632.
  EXPECT_EQ(korvex_m_trigger_edge_rising_u8(data.data(), 2, 256 + 100, 512 + 120, &pos, u8_state.address()), 0);
  EXPECT_EQ(pos, 1u);
  const std::vector<int16_t> signed_data{-5, 3};
  pos = 0;
  EXPECT_EQ(korvex_m_trigger_edge_rising_i16(signed_data.data(), 2, 65535 - 1, 65536 + 2, &pos, i16_state.address()),
            0);
  EXPECT_EQ(pos, 1u);  // arm -2, trigger 2
}

TEST_F(Trigger, EitherEdgeTakesThePathOfTheSideItLeftOn) {
  for_each_level([](Level) {
    struct Case {
      U8 data;
      uint64_t pos;
    };
    // {120, 120} sits on the trigger level but has never been beyond 100 or 140, so nothing is
    // armed.
    for (const Case& c : {Case{{150, 130, 110}, 2}, Case{{90, 105, 125}, 2}, Case{{150, 130}, 2}, Case{{120, 120}, 2},
                          Case{{90, 150, 110}, 1}}) {
      TriggerState state;
      EXPECT_EQ(call_block(kAny, c.data, state.address()), c.pos);
    }
  });
}

TEST_F(Trigger, WindowInsideFiresAtOnceWhileInsideAndOtherwiseOnTheWayBack) {
  const BlockCall<uint8_t> inside = [](const uint8_t* d, uint64_t n, uint64_t* p, void** s) {
    return korvex_m_trigger_window_inside_u8(d, n, 150, 100, p, s);
  };
  for_each_level([&](Level) {
    struct Case {
      U8 data;
      uint64_t start;
      uint64_t pos;
    };
    // {200, 20} hits at 1 although 20 is below the window: coming from above, only the upper level
    // 150 is compared.
    for (const Case& c : {Case{{200, 120, 130}, 1, 1}, Case{{200, 201, 150}, 0, 2}, Case{{20, 99, 100}, 0, 2},
                          Case{{200, 20}, 0, 1}, Case{{200, 160}, 0, 2}}) {
      TriggerState state;
      EXPECT_EQ(call_block(inside, c.data, state.address(), c.start), c.pos);
    }
    TriggerState state;
    EXPECT_EQ(call_block(inside, U8{120}, state.address(), 7), 1u);  // past the end: no hit in this block
  });
  const std::vector<float> nan_first{std::nanf(""), 0.5f};
  TriggerState state;
  uint64_t pos = 0;
  EXPECT_EQ(korvex_m_trigger_window_inside_f32(nan_first.data(), 2, 1.0f, -1.0f, &pos, state.address()), 0);
  EXPECT_EQ(pos, 0u);
}

TEST_F(Trigger, WindowOutsideIsTheFirstSampleBeyondEitherLevel) {
  for_each_level([](Level) {
    struct Case {
      U8 data;
      uint64_t start;
      uint64_t pos;
    };
    for (const Case& c :
         {Case{{5, 10, 25}, 0, 0}, Case{{5, 10, 25}, 1, 2}, Case{{10, 20}, 0, 2}, Case{{10, 20}, 9, 2}}) {
      uint64_t pos = c.start;
      EXPECT_EQ(korvex_m_trigger_window_outside_u8(c.data.data(), c.data.size(), 20, 10, &pos), 0);
      EXPECT_EQ(pos, c.pos);
    }
  });
  const std::vector<double> with_nan{0.0, std::nan(""), 2.0};
  uint64_t pos = 0;
  EXPECT_EQ(korvex_m_trigger_window_outside_f64(with_nan.data(), 3, 1.0, -1.0, &pos), 0);
  EXPECT_EQ(pos, 2u);
}

TEST_F(Trigger, WindowEnterArmsBeyondAndFiresAtThatSidesLevel) {
  const BlockCall<uint8_t> enter = [](const uint8_t* d, uint64_t n, uint64_t* p, void** s) {
    return korvex_m_trigger_window_enter_u8(d, n, 160, 150, 40, 50, p, s);
  };
  for_each_level([&](Level) {
    struct Case {
      U8 data;
      uint64_t pos;
    };
    // In the third case 155 is above the trigger level 150 but not above the arm level 160, so it
    // does not arm.
    for (const Case& c : {Case{{100, 170, 155, 150}, 3}, Case{{100, 30, 45, 50}, 3}, Case{{100, 155, 100}, 3},
                          Case{{170, 100}, 1}, Case{{30, 100}, 1}}) {
      TriggerState state;
      EXPECT_EQ(call_block(enter, c.data, state.address()), c.pos);
    }
  });
}

TEST_F(Trigger, WindowExitFiresOnlyAfterBeingInsideTheInnerWindow) {
  for_each_level([](Level) {
    struct Case {
      U8 data;
      uint64_t pos;
    };
    // Only the first sample of a call can arm by lying inside; later the signal must go beyond an
    // outer level and return. So {145, 100, 160} has no hit, while {145, 160, 100, 40} arms at 100
    // and fires at 40.
    for (const Case& c :
         {Case{{100, 160}, 1}, Case{{145, 100, 160}, 3}, Case{{145, 160, 100, 40}, 3}, Case{{40, 55, 60, 45}, 3}}) {
      TriggerState state;
      EXPECT_EQ(call_block(kExit, c.data, state.address()), c.pos);
    }
    // Idle at the end of a block: the next block's first sample is tested against the inner window.
    TriggerState state;
    EXPECT_EQ(call_block(kExit, U8{145}, state.address()), 1u);
    // The same three samples in one block gave no hit above; here 100 opens the call and arms, so
    // 160 fires.
    EXPECT_EQ(call_block(kExit, U8{100, 160}, state.address()), 1u);
  });
  // A NaN sample is not inside the inner window.
  const std::vector<float> data{std::nanf(""), 200.0f};
  TriggerState state;
  uint64_t pos = 0;
  // If NaN counted as inside, 200 would fire at 1; the answer 2 means no hit.
  EXPECT_EQ(korvex_m_trigger_window_exit_f32(data.data(), 2, 140, 150, 60, 50, &pos, state.address()), 0);
  EXPECT_EQ(pos, 2u);
}

TEST_F(Trigger, FloatStepsPassOverNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> data{0.0f, nan, nan, 2.0f};
  TriggerState state;
  uint64_t pos = 0;
  // Comparisons with NaN are false, so the state armed by 0.0 waits through both NaNs and fires at
  // 2.0.
  EXPECT_EQ(korvex_m_trigger_edge_rising_f32(data.data(), 4, 0.5f, 1.0f, &pos, state.address()), 0);
  EXPECT_EQ(pos, 3u);
}

}  // namespace
