/*
 * Checks the small numeric helpers at their edges: equal and reversed pairs, NaN and infinity,
 * values outside the target type, empty input and the top bit of a word. The tests are independent
 * and share no state; where many inputs go through one function, a table of cases drives a loop
 * and prints the inputs of a failing row.
 */
#include "core/objects/numeric_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(NumericHelpers, OrdersAndSwapsPairs) {
  int32_t a = 5, b = 3;
  SortPair(a, b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  int32_t low = std::numeric_limits<int32_t>::min(), high = low;
  SortPair(high, low);
  EXPECT_EQ(high, low);
  double x = 2, y = 2;
  SortPair(x, y);
  EXPECT_EQ(x, 2);
  // Comparisons with NaN are false, so no swap takes place and n keeps it.
  double n = NAN, m = 1;
  SortPair(n, m);
  EXPECT_TRUE(std::isnan(n));
  uint8_t u = 1, v = 200;
  ExchangeValues(u, v);
  EXPECT_EQ(u, 200);
  EXPECT_EQ(v, 1);
}

TEST(NumericHelpers, FindsExtremesAndValues) {
  const std::vector<double> values = {3, 7, -2, 7, 5};
  double lo = 0, hi = 0;
  MinMaxOf(values, lo, hi);
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 7);
  // The first element within the tolerance (both ends included), -1 for none or no elements.
  struct IndexCase {
    double value, tolerance;
    int32_t index;
  };
  // 7 is 0.1 away from 6.9 and stands at 1 and 3, so the lower index wins; 6 is a full 1 away from
  // both 7 and 5 and finds nothing; 6.5 reaches 7 at exactly 0.5.
  for (const IndexCase& c : {IndexCase{6.9, 0.15, 1}, IndexCase{6, 0.5, -1}, IndexCase{-2, 0, 2},
                             IndexCase{6.5, 0.5, 1}, IndexCase{100, 1e6, 0}})
    EXPECT_EQ(IndexOfValue(c.value, values, c.tolerance), c.index) << c.value << " " << c.tolerance;
  EXPECT_EQ(IndexOfValue(1, std::span<const double>(), 1e9), -1);
}

TEST(NumericHelpers, TestsIntervals) {
  struct Case {
    double v, l1, l2;
    bool in;
  };
  for (const Case c : {Case{5, 10, 0, true}, {5, 0, 10, true}, {10, 0, 10, true}, {-1, 0, 10, false}, {3, 3, 3, true}})
    EXPECT_EQ(InRange(c.v, c.l1, c.l2), c.in) << c.v << " " << c.l1 << " " << c.l2;
  EXPECT_TRUE(RangesOverlap(0, 1, 1, 2));
  EXPECT_FALSE(RangesOverlap(0, 1, 1.5, 2));
  // Reversed ends count like ordered ones: 0 to 1 and 0.5 to 2 share 0.5 to 1.
  EXPECT_TRUE(RangesOverlap(1, 0, 2, 0.5));
}

TEST(NumericHelpers, ClampsAndRoundsIntoIntegerTypes) {
  uint8_t u8 = 0;
  EXPECT_EQ(AssignClamped(300.4, u8), 255);
  int8_t i8 = 5;
  // Halves go to the even neighbour: -0.5 to 0, 2.5 to 2, 3.5 to 4.
  EXPECT_EQ(AssignClamped(-0.5, i8), 0);
  EXPECT_EQ(AssignClamped(2.5, i8), 2);
  EXPECT_EQ(AssignClamped(3.5, i8), 4);
  EXPECT_EQ(AssignClamped(-1000, i8), -128);
  uint32_t u32 = 0;
  EXPECT_EQ(AssignClamped(-3, u32), 0u);
  EXPECT_EQ(AssignClamped(1e12, u32), 4294967295u);
  int64_t i64 = 0;
  // A cast of a double outside the integer's range is undefined in C++, so the limit must be
  // chosen before converting.
  EXPECT_EQ(AssignClamped(1e30, i64), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(AssignClamped(-1e30, i64), std::numeric_limits<int64_t>::min());
  float f = 0;
  // A float ends at its largest finite value instead of infinity.
  AssignClamped(1e300, f);
  EXPECT_EQ(f, std::numeric_limits<float>::max());
  AssignClamped(1.25, f);
  EXPECT_EQ(f, 1.25f);
  double d = 0;
  AssignClamped(-INFINITY, d);
  EXPECT_EQ(d, -std::numeric_limits<double>::max());
  EXPECT_TRUE(std::isnan(ClampValue(NAN, 0, 1)));
  EXPECT_EQ(RoundClamp(7.5, 0, 100), 8);
}

TEST(NumericHelpers, CountsAndLocatesBits) {
  EXPECT_EQ(BitCount(-1), 64);
  EXPECT_EQ(BitCount(0x50), 2);
  EXPECT_FALSE(IsPowerOfTwo(int32_t{0}));
  // The minimum has just its sign bit set, so it counts although it is negative.
  EXPECT_TRUE(IsPowerOfTwo(std::numeric_limits<int32_t>::min()));
  EXPECT_TRUE(IsPowerOfTwo(uint64_t{1} << 63));
  EXPECT_FALSE(IsPowerOfTwo(uint64_t{6}));
  for (const auto& [x, several] : {std::pair<uint64_t, bool>{0, false},
                                   {1, false},
                                   {uint64_t{1} << 63, false},
                                   {3, true},
                                   {(uint64_t{1} << 63) | 1, true},
                                   {~uint64_t{0}, true}})
    EXPECT_EQ(HasSeveralBits(x), several) << x;
  EXPECT_EQ(LowestSetBit(0), -1);
  EXPECT_EQ(LowestSetBit(12), 2);
  EXPECT_EQ(MaskToIndex(uint64_t{1} << 40), 40);
  const unsigned char buffer[] = {0xFF, 0x0F, 0x81, 0x00};
  // The four bytes hold 8 + 4 + 2 + 0 set bits.
  EXPECT_EQ(BitCountOfBuffer(buffer, 4), 14);
  EXPECT_EQ(BitCountOfBuffer(buffer, 1), 8);
  EXPECT_EQ(BitCountOfBuffer(buffer, 0), 0);
}

TEST(NumericHelpers, CountsSignificantDigits) {
  struct Case {
    double x;
    int digits;
  };
  // Zeros that only place the decimal point do not count: 1200 gives 2 and 0.05 gives 1, while 0
  // itself counts as one digit.
  for (const Case c : {Case{0, 1}, {1200, 2}, {-1200, 2}, {12.5, 3}, {0.05, 1}, {1.5, 2}, {7, 1}, {123456, 6}})
    EXPECT_EQ(SignificantDigits(c.x), c.digits) << c.x;
}

TEST(SharedRecords, BoundsCompareAndValidate) {
  EXPECT_EQ((TBounds{1, 2}), (TBounds{1, 2}));
  EXPECT_FALSE((TBounds{1, 2}) == (TBounds{1, 3}));
  EXPECT_TRUE(IsValidBounds({-1, 1}));
  EXPECT_FALSE(IsValidBounds({INFINITY, 1}));
  EXPECT_FALSE(IsValidBounds({0, NAN}));
  EXPECT_EQ(kStdMeasurementCount, 33);
}

}  // namespace
