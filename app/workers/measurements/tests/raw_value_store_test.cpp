/*
 * Tests how a double is stored as a raw item of a given type: rounding, wrapping, the upper limit
 * of vtUInt64, and values that are refused or raise an error.
 */
#include "workers/measurements/raw_value_store.h"

#include "objectmodel/values/math_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(RawValueStore, RoundsHalvesToEvenAndKeepsTheLowBytes) {
  struct Case {
    TKXVarType type;
    double raw;
    uint64_t bits;  // the stored item, zero-extended
  };
  // Integer types narrower than 64 bits wrap: 300 is 0x12C, and its low byte 0x2C is 44. By
  // contrast vtUInt64 stops at its limit for values from 2^64 on.
  const Case cases[] = {
      {vtUInt8, 2.5, 2},
      {vtUInt8, 3.5, 4},
      {vtInt8, 300, 44},
      {vtInt8, -1, 0xFF},
      {vtUInt16, -1, 0xFFFF},
      {vtInt16, 70000.4, 70000 & 0xFFFF},
      {vtUInt32, 4294967296.0 + 5, 5},
      {vtInt64, -2.5, uint64_t(-2)},
      {vtUInt64, 0x1p63 + 4096, (1ull << 63) + 4096},
      {vtUInt64, 0x1p64, UINT64_MAX},
      {vtUInt64, 1e300, UINT64_MAX},
      {vtUInt64, -3, uint64_t(-3)},
  };
  for (const Case& c : cases) {
    // Cleared for each case, because a narrow type writes just its own bytes and the comparison
    // covers all eight.
    uint64_t item = 0;
    ASSERT_TRUE(StoreRawValue(c.type, &item, 0, c.raw)) << c.raw;
    EXPECT_EQ(item, c.bits) << VarTypeName(c.type).toStdString() << " " << c.raw;
  }
  float f = 0;
  ASSERT_TRUE(StoreRawValue(vtFloat32, &f, 0, 0.1));
  EXPECT_EQ(f, 0.1f);
  uint16_t flag = 0;
  // An unsupported type is reported by the return value, and the item stays untouched.
  EXPECT_FALSE(StoreRawValue(vtBool16, &flag, 0, 1));
  EXPECT_EQ(flag, 0);
}

TEST(RawValueStore, AValueWithoutAnIntegerRaisesTheInvalidOperation) {
  uint64_t item = 0;
  for (const TKXVarType type : {vtInt8, vtInt32, vtInt64, vtUInt64}) {
    EXPECT_THROW(StoreRawValue(type, &item, 0, std::nan("")), EInvalidOp) << VarTypeName(type).toStdString();
    EXPECT_THROW(StoreRawValue(type, &item, 0, -1e300), EInvalidOp) << VarTypeName(type).toStdString();
  }
  // 1e19 exceeds the 64-bit signed range, so it raises the error instead of wrapping as 300 does
  // for vtInt8.
  EXPECT_THROW(StoreRawValue(vtInt32, &item, 0, 1e19), EInvalidOp);
}

}  // namespace
