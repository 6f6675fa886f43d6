/*
 * Checks small stateless helpers for versions, channel counts, raw sample shifts, rounding to a
 * power of two and lookups in an ascending list. The inputs sit mostly at the edges, where an
 * off-by-one or a wrong integer width would show.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "devicemodel/hw_routines.h"

namespace korvex::hw {
namespace {

TEST(HwRoutines, VersionCompatibility) {
  const Version self(1, 2, 3, 0);
  struct Case {
    Version other;
    bool compatible;
  };
  const Case cases[] = {
      {Version(1, 2, 3, 9), true},  {Version(1, 2, 9, 0, "x"), true}, {Version(1, 2, 2, 0), false},
      {Version(1, 3, 0, 0), false}, {Version(2, 2, 3, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(isCompatibleWith(self, c.other), c.compatible) << c.other.toString();
}

TEST(HwRoutines, CountEnabledChannels) {
  EXPECT_EQ(countEnabledChannels({}), 0U);
  // With 33 channels, index 32 lies just past what a 32-bit mask could hold.
  ChannelEnables enables(33, false);
  enables[32] = true;
  EXPECT_EQ(countEnabledChannels(enables), 1U);
  enables[0] = true;
  EXPECT_EQ(countEnabledChannels(enables), 2U);
}

TEST(HwRoutines, ShiftsAreUnsignedPerElementWidth) {
  // -2 is 0xFFFE and becomes 0x7FFF. A signed shift would give -1.
  std::vector<int16_t> signed16{-32768, -2, 4};
  ASSERT_TRUE(shiftRightRaw(signed16.data(), DataRawType::Int16, 3, 1));
  EXPECT_EQ(signed16, (std::vector<int16_t>{0x4000, 0x7FFF, 2}));  // zeros shifted in

  // 0x81 becomes 0x102 and keeps 0x02; the lost bit must not reach the neighbouring element.
  std::vector<uint8_t> bytes{0x81, 0x01};
  ASSERT_TRUE(shiftLeftRaw(bytes.data(), DataRawType::UInt8, 2, 1));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x02, 0x02}));

  std::vector<uint64_t> wide{1};
  ASSERT_TRUE(shiftLeftRaw(wide.data(), DataRawType::Int64, 1, 40));
  EXPECT_EQ(wide[0], 1ULL << 40);

  // Floats are refused with false and stay unchanged.
  std::vector<float> floats{1.5F};
  EXPECT_FALSE(shiftLeftRaw(floats.data(), DataRawType::Float32, 1, 1));
  EXPECT_FALSE(shiftRightRaw(floats.data(), static_cast<DataRawType>(11), 1, 1));
  EXPECT_FLOAT_EQ(floats[0], 1.5F);
}

TEST(HwRoutines, NextPowerOfTwo) {
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 8}, {8, 8}, {0x80000000U, 0x80000000U}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(nextPowerOfTwo(n), expected) << n;
}

// 15 lies midway between 10 and 20 and gives index 1. Values outside the list take the nearest
// end, and firstIndexAtLeast(41) likewise gives the last index.
TEST(HwRoutines, NearestEntryTakesTheUpperOneAtTheMidpoint) {
  const std::vector<double> list{10, 20, 40};
  const std::pair<double, uint64_t> cases[] = {{-5, 0}, {10, 0}, {14.9, 0}, {15, 1}, {29.9, 1}, {30, 2}, {99, 2}};
  for (const auto& [value, index] : cases) EXPECT_EQ(nearestEntryIndex(list, value), index) << value;
  EXPECT_EQ(firstIndexAtLeast(list, 11), 1U);
  EXPECT_EQ(firstIndexAtLeast(list, 41), 2U);
}

}  // namespace
}  // namespace korvex::hw
