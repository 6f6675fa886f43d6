// The explicit checks that stand in for floating-point traps.
#include "objectmodel/values/math_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RoundToInt64, RoundsHalvesToEven) {
  const struct {
    double value;
    int64_t rounded;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.4, -2}, {2.6, 3}, {-0x1p63, INT64_MIN},
               {0x1p62, int64_t(1) << 62}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInt64(c.value), c.rounded) << c.value;
}

TEST(RoundToInt64, RaisesWhereTheConversionWouldTrap) {
  for (const double value : {std::nan(""), 0x1p63, -0x1p63 - 2048.0, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()})
    EXPECT_THROW(RoundToInt64(value), EInvalidOp) << value;
}

TEST(CheckedFloat, RaisesForNanAndInfinity) {
  EXPECT_EQ(CheckedFloat(1.25), 1.25);
  EXPECT_THROW(CheckedFloat(std::nan("")), EInvalidOp);
  EXPECT_THROW(CheckedFloat(-std::numeric_limits<double>::infinity()), EOverflow);
}
