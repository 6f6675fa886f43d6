// SPDX-License-Identifier: GPL-3.0-or-later
// The QV6 acquisition block's computed parts: sample-clock division and
// lanes per ADC mode, and the channel trigger records with their effects on
// the block's trigger bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "drivers/qv6/qv6_acquisition_block.h"

namespace korvex::hw {
namespace {

using Bytes8 = std::array<uint8_t, 8>;

TEST(Qv6SampleClock, DividesTheBaseClockAndSetsTheLanesPerMode) {
  struct Case {
    const char* name;
    int32_t mode;
    double rate;
    std::vector<uint16_t> active;
    bool stream;
    uint32_t step;
    uint8_t subDivider, flags;
    Bytes8 offsets, masks, map;
  };
  const Case cases[] = {
      {"8 bits at 1 GS/s", 0, 1e9, {0}, false, 1, 1, 0, {0, 1, 2, 3, 4, 5, 6, 7}, {0xFF}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"two channels at 300 MS/s",
       1,
       3e8,
       {0, 1},
       false,
       1,
       2,
       0,
       {0, 2, 0, 2, 4, 6, 4, 6},
       {0x33, 0xCC},
       {0, 2, 4, 6, 0, 2, 4, 6}},
      {"uneven spacing gives step 0",
       0,
       3e8,
       {2},
       false,
       0,
       4,
       0x0E,
       {0, 3, 6, 1, 4, 7, 2, 5},
       {0x11, 0x22, 0x44, 0x88},
       {0, 1, 2, 3, 4, 5, 6, 7}},
      {"one channel of four lanes",
       5,
       1e6,
       {0},
       false,
       100,
       8,
       0,
       {0, 0, 0, 0, 0, 0, 0, 0},
       {1, 2, 4, 8, 16, 32, 64, 128},
       {0, 4, 0, 4, 0, 4, 0, 4}},
      {"one channel on its own lane pair",
       2,
       5e7,
       {3},
       false,
       2,
       8,
       0,
       {6, 7, 6, 7, 6, 7, 6, 7},
       {1, 2, 4, 8, 16, 32, 64, 128},
       {0, 4, 0, 4, 0, 4, 0, 4}},
      {"three channels streaming are permuted",
       2,
       1e8,
       {0, 1, 3},
       true,
       1,
       2,
       0,
       {0, 2, 6, 0, 2, 6, 4, 4},
       {0x47, 0xB8},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"two channels of mode 4 streaming",
       4,
       1e8,
       {1, 2},
       true,
       1,
       2,
       0,
       {0, 4, 2, 6, 0, 4, 2, 6},
       {0x0F, 0xF0},
       {0, 2, 4, 6, 0, 2, 4, 6}},
  };
  for (const Case& c : cases) {
    const QV6SampleClock clock = qv6SampleClock(c.mode, c.rate, c.active, c.stream);
    EXPECT_EQ(clock.decimationStep, c.step) << c.name;
    EXPECT_EQ(clock.subDivider, c.subDivider) << c.name;
    EXPECT_EQ(clock.spacingFlags, c.flags) << c.name;
    EXPECT_EQ(clock.laneOffsets, c.offsets) << c.name;
    EXPECT_EQ(clock.laneMasks, c.masks) << c.name;
    EXPECT_EQ(clock.laneMap, c.map) << c.name;
  }
}

TEST(Qv6SampleClock, BlockBytesAndBadModes) {
  QV6AcquisitionBlock block{};
  writeSampleClock(block, qv6SampleClock(0, 1e9, {0}, false));
  EXPECT_EQ(block[0x10], 0);
  EXPECT_EQ(block[0x14], 0);
  EXPECT_EQ((std::array<uint8_t, 4>{block[0x16], block[0x17], block[0x18], block[0x19]}),
            (std::array<uint8_t, 4>{0x10, 0x32, 0x54, 0x76}));
  writeSampleClock(block, qv6SampleClock(0, 3e8, {0}, false));
  EXPECT_EQ(block[0x10], 0) << "a step of 0 is written as 0";
  EXPECT_EQ(block[0x15], 0x0E);
  // Rates far outside the mode saturate the divider instead of overflowing.
  EXPECT_EQ(qv6SampleClock(5, 1e-3, {0, 1, 2, 3}, false).decimationStep, 2147483647u);
  EXPECT_EQ(qv6SampleClock(5, 1e300, {0, 1, 2, 3}, false).decimationStep, 1u);
  EXPECT_THROW(qv6SampleClock(6, 1e6, {0}, false), std::runtime_error);
}

struct TriggerCase {
  const char* name;
  int32_t kind, condition;
  uint16_t channel;
  const char* error;  // nullptr: accepted
  uint8_t control33, control60, control67;
  uint16_t timeCode61, timeCode68;
  Bytes8 header;  // comparator, transition, arm
};

uint16_t thousandths(double fraction) { return static_cast<uint16_t>(fraction * 1000 + 0.5); }

TEST(Qv6ChannelTrigger, EveryKindAndConditionRow) {
  const TriggerCase cases[] = {
      {"rising", 0, 0, 0, nullptr, 9, 0, 0, 0, 0, {13, 0xA0, 0x21}},
      {"falling ignores conditions", 1, 3, 0, nullptr, 9, 0, 0, 0, 0, {13, 0x05, 0x21}},
      {"edge", 4, 0, 0, nullptr, 9, 0, 0, 0, 0, {13, 0x24, 0x21}},
      {"in window", 2, 0, 0, nullptr, 9, 0, 0, 0, 0, {9, 0x20, 0x00}},
      {"in window longer", 2, 2, 0, nullptr, 0x21, 0x29, 0, 0x22, 0, {9, 0x20, 0x00}},
      {"in window longer on channel 2", 2, 2, 1, nullptr, 9, 0, 0, 0, 0, {9, 0x20, 0x00}},
      {"in window shorter", 2, 1, 0, "Should not happen! tkInsideWindow"},
      {"in window shorter on channel 2", 2, 1, 1, nullptr, 9, 0, 0, 0, 0, {9, 0x20, 0x00}},
      {"out window longer", 3, 2, 0, nullptr, 0x21, 0x49, 0, 0x88, 0, {5, 0x80, 0x00}},
      {"out window inside", 3, 3, 0, "Should not happen! tkOutsideWindow"},
      {"enter window", 5, 0, 0, nullptr, 9, 0, 0, 0x89, 0, {13, 0x24, 0x21}},
      {"enter window on channel 3", 5, 1, 2, nullptr, 9, 0, 0, 0x89, 0, {13, 0x24, 0x21}},
      {"enter window shorter", 5, 1, 0, nullptr, 0x21, 0x41, 0, 0x89, 0, {13, 0x24, 0x21}},
      {"exit window longer", 6, 2, 0, nullptr, 0x21, 0x29, 0, 0x22, 0, {13, 0x81, 0x33}},
      {"exit window outside", 6, 4, 0, "Should not happen!"},
      {"pulse positive shorter", 7, 1, 0, nullptr, 0x21, 0x01, 0, 0x288, 0x288, {1, 0x01, 0x01}},
      {"pulse positive inside", 7, 3, 1, nullptr, 0x29, 0x09, 0x01, 0x288, 0x288, {1, 0x01, 0x01}},
      {"pulse negative outside", 8, 4, 0, nullptr, 0x21, 0x01, 0x09, 0x204, 0x204, {1, 0x20, 0x01}},
      {"pulse without condition", 8, 0, 0, "Should not happen!"},
      {"period rising longer", 13, 2, 0, nullptr, 0x21, 0x19, 0, 0x288, 0x288, {1, 0x22, 0x01}},
      {"period rising inside", 13, 3, 0, nullptr, 0x29, 0x19, 0x11, 0x288, 0x288, {1, 0x22, 0x01}},
      {"period falling outside", 14, 4, 0, nullptr, 0x21, 0x11, 0x19, 0x204, 0x204, {1, 0x01, 0x01}},
      {"period without condition", 14, 0, 0, "Should not happen!"},
      {"kind 9", 9, 0, 0, "Trigger kind not supported!"},
      {"kind 12", 12, 2, 0, "Trigger kind not supported!"},
      {"kind past the list", 15, 0, 0, "Trigger kind not supported!"},
  };
  for (const TriggerCase& c : cases) {
    QV6AcquisitionBlock block{};
    block[0x33] = 9;
    const QV6ChannelTrigger trigger{c.channel, c.kind, c.condition, {0.5, 0.7}, {0.1, 0.05}, {1e-6, 2e-6}};
    if (c.error) {
      try {
        applyChannelTrigger(block, trigger, 1, 1e8, thousandths);
        ADD_FAILURE() << c.name << " was accepted";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), c.error) << c.name;
      }
      continue;
    }
    const auto record = applyChannelTrigger(block, trigger, 1, 1e8, thousandths);
    EXPECT_EQ((Bytes8{record[0], record[1], record[2]}), c.header) << c.name;
    EXPECT_EQ(block[0x33], c.control33) << c.name;
    EXPECT_EQ(block[0x60], c.control60) << c.name;
    EXPECT_EQ(block[0x67], c.control67) << c.name;
    EXPECT_EQ(block[0x61] | block[0x62] << 8, c.timeCode61) << c.name;
    EXPECT_EQ(block[0x68] | block[0x69] << 8, c.timeCode68) << c.name;
  }
}

TEST(Qv6ChannelTrigger, LevelsFollowTheKind) {
  struct Case {
    int32_t kind, condition;
    std::array<uint16_t, 4> levels;
  };
  // Levels 0.5 and 0.7 (thousandths), hystereses 0.1 and 0.05.
  const Case cases[] = {
      {0, 0, {400, 400, 500, 500}},  {1, 0, {600, 600, 500, 500}}, {2, 0, {500, 700, 500, 700}},
      {4, 0, {400, 600, 500, 500}},  {5, 0, {450, 800, 500, 700}}, {6, 0, {550, 600, 500, 700}},
      {7, 1, {600, 500, 500, 600}},  {8, 1, {400, 500, 500, 400}}, {13, 1, {400, 400, 500, 500}},
      {14, 1, {600, 600, 500, 500}},
  };
  for (const Case& c : cases) {
    QV6AcquisitionBlock block{};
    const auto record =
        applyChannelTrigger(block, {0, c.kind, c.condition, {0.5, 0.7}, {0.1, 0.05}, {}}, 1, 1e8, thousandths);
    for (size_t k = 0; k < 4; ++k)
      EXPECT_EQ(record[3 + 2 * k] | record[4 + 2 * k] << 8, c.levels[k]) << "kind " << c.kind << " level " << k;
  }
}

TEST(Qv6ChannelTrigger, TimesSaturateAtTheCounterLimits) {
  struct Case {
    double time, expected;
  };
  const Case cases[] = {{1e-6, 100},         {1e-9, 40}, {1.0, 67108863}, {-1e-6, 67108863}, {std::nan(""), 67108863},
                        {HUGE_VAL, 67108863}};
  for (const Case& c : cases) {
    QV6AcquisitionBlock block{};
    applyChannelTrigger(block, {0, 7, 2, {0.5, 0.5}, {}, {c.time, c.time}}, 1, 1e8, thousandths);
    const uint32_t t1 = block[0x63] | block[0x64] << 8 | block[0x65] << 16 | uint32_t{block[0x66]} << 24;
    const uint32_t t2 = block[0x6A] | block[0x6B] << 8 | block[0x6C] << 16 | uint32_t{block[0x6D]} << 24;
    EXPECT_EQ(t1, c.expected) << c.time;
    EXPECT_EQ(t2, c.expected) << c.time;
  }
}

}  // namespace
}  // namespace korvex::hw
