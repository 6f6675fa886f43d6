/*
 * Checks the typed buffer fill for its rounding, its narrowing to the low bits and its behaviour
 * on errors. The buffers start with known contents, so the tests can also tell which elements were
 * left alone.
 */
#include "data/value_fill.h"

#include "data_test_helpers.h"
#include "objectmodel/values/math_errors.h"

#include <cstring>

TEST(FillTypedBufferFromValues, RoundsToEvenAndKeepsLowBits) {
  const auto halves = NumericOf<double>(vtFloat64, {1.5, 2.5, 300, -1});
  int16_t i16[4] = {};
  // Ties go to the even neighbour: 1.5 and 2.5 both give 2.
  FillTypedBufferFromValues(halves.get(), i16, vtInt16, 0, 2, 1, 0);
  EXPECT_EQ(i16[0], 2);
  EXPECT_EQ(i16[1], 2);
  uint8_t u8[2] = {};
  // Reading starts at value 2. 300 keeps its low byte, 300 - 256 = 44, and -1 becomes 255.
  FillTypedBufferFromValues(halves.get(), u8, vtUInt8, 2, 2, 1, 0);
  EXPECT_EQ(u8[0], 44);
  EXPECT_EQ(u8[1], 255);
  uint16_t b16 = 0;
  FillTypedBufferFromValues(NumericOf<int8_t>(vtInt8, {1}).get(), &b16, vtBool16, 0, 1, 1, 0);
  EXPECT_EQ(b16, 1);
  double f64[2] = {};
  FillTypedBufferFromValues(halves.get(), f64, vtFloat64, 0, 2, 0.1, 3);
  EXPECT_EQ(f64[0], 1.5 * 0.1 + 3);
  EXPECT_EQ(f64[1], 2.5 * 0.1 + 3);
}

TEST(FillTypedBufferFromValues, LeavesTheBufferForNoCountOrNoStoreAndPassesErrors) {
  const auto data = NumericOf<double>(vtFloat64, {1, 1e300});
  uint64_t untouched[2] = {7, 7};
  // UInt64 has no store and the next call has a count of 0, so the sevens stay.
  FillTypedBufferFromValues(data.get(), untouched, vtUInt64, 0, 2, 1, 0);
  FillTypedBufferFromValues(data.get(), untouched, vtInt64, 0, 0, 1, 0);
  EXPECT_EQ(untouched[0], 7u);
  int64_t i64[2] = {};
  EXPECT_THROW(FillTypedBufferFromValues(data.get(), i64, vtInt64, 0, 2, 1, 0), EInvalidOp);
  EXPECT_EQ(i64[0], 1) << "elements before the error stay written";
  float f32[2] = {};
  EXPECT_THROW(FillTypedBufferFromValues(data.get(), f32, vtFloat32, 0, 2, 1, 0), EOverflow);
  double f64[3] = {};
  // The count is not checked beforehand; reading the third of two values raises the error.
  EXPECT_THROW(FillTypedBufferFromValues(data.get(), f64, vtFloat64, 0, 3, 1, 0), EKXDIndexOutOfBounds);
}
