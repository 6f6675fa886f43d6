// SPDX-License-Identifier: GPL-3.0-or-later
// The explicit checks that stand in for floating-point traps.
#include "objectmodel/values/math_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Halves go to the even neighbour, so 1.5 and 2.5 both give 2. The range includes -2^63 itself.
TEST(RoundToInt64, RoundsHalvesToEven) {
  const struct {
    double value;
    int64_t rounded;
  } cases[] = {{0.5, 0},
               {1.5, 2},
               {2.5, 2},
               {-0.5, 0},
               {-1.5, -2},
               {-2.4, -2},
               {2.6, 3},
               {-0x1p63, INT64_MIN},
               {0x1p62, int64_t(1) << 62}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInt64(c.value), c.rounded) << c.value;
}

TEST(RoundToInt64, RaisesWhereTheConversionWouldTrap) {
  // 2^63 is one more than the largest 64-bit integer. Doubles just below -2^63 lie 2048 apart, so
  // -2^63 - 2048 is the first one out of range on that side.
  for (const double value : {std::nan(""), 0x1p63, -0x1p63 - 2048.0, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()})
    EXPECT_THROW(RoundToInt64(value), EInvalidOp) << value;
}

TEST(DirectedRounding, RoundsTheNamedWaysAndRaisesWithoutAnInteger) {
  struct Case {
    double x;
    int64_t up, down, away;
  };
  // Halves leave zero here, unlike in RoundToInt64: -2.5 gives -3. The last row is the largest
  // double below 0.5; adding 0.5 to it gives exactly 1.0, so rounding by adding a half and cutting
  // would wrongly return 1.
  const Case cases[] = {{-1.5, -1, -2, -2},
                        {1.5, 2, 1, 2},
                        {-2.5, -2, -3, -3},
                        {2.5, 3, 2, 3},
                        {4.0, 4, 4, 4},
                        {-0.2, 0, -1, 0},
                        {0.49999999999999994, 1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundUp(c.x), c.up) << c.x;
    EXPECT_EQ(RoundDown(c.x), c.down) << c.x;
    EXPECT_EQ(RoundHalfAway(c.x), c.away) << c.x;
  }
  for (const double x : {std::nan(""), 1e300, -1e300, 0x1p63, std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(RoundUp(x), EInvalidOp) << x;
    EXPECT_THROW(RoundDown(x), EInvalidOp) << x;
    EXPECT_THROW(RoundHalfAway(x), EInvalidOp) << x;
  }
}

// NaN counts as an invalid operation, an infinity of either sign as an overflow; a finite value
// comes back unchanged.
TEST(CheckedFloat, RaisesForNanAndInfinity) {
  EXPECT_EQ(CheckedFloat(1.25), 1.25);
  EXPECT_THROW(CheckedFloat(std::nan("")), EInvalidOp);
  EXPECT_THROW(CheckedFloat(-std::numeric_limits<double>::infinity()), EOverflow);
}
