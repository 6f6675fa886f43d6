/*
 * Checks the helpers that describe sample types: size, variant type and name of a type code, the
 * ways back from a name or variant type, storage widths, and the fill with a zero level. One table
 * drives the forward lookups and, where a variant type exists, the round trip. Inputs that fit no
 * type give 0, an empty name or -1 instead of an error.
 */
#include "core/routines/raw_data_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct TypeCase {
  uint32_t type;
  int32_t size;
  // 0 means no variant type. The way back is then skipped, since several rows share it.
  uint16_t varType;
  const char* name;
};
const TypeCase kTypeCases[] = {
    {rdtInt8, 1, 16, "INT8"},
    {dtInt8, 1, 0x2010, "INT8"},
    {rdtUInt16, 2, 18, "UINT16"},
    {dtUInt32, 4, 0x2013, "UINT32"},
    {dtInt64, 8, 0x2014, "INT64"},
    {dtUInt64, 8, 0, "UINT64"},
    {rdtFloat32, 4, 4, "FLOAT32"},
    {dtFloat64, 8, 0x2005, "FLOAT64"},
    {512, 0, 0, ""},
    {0, 0, 0, ""},
    {dtInt8 | dtInt16, 0, 0, ""},
};

TEST(RawDataTypes, SizesVariantTypesAndNames) {
  for (const auto& c : kTypeCases) {
    EXPECT_EQ(DataTypeSize(c.type), c.size) << c.type;
    EXPECT_EQ(DataTypeToVarType(c.type), c.varType) << c.type;
    EXPECT_EQ(DataTypeToStr(c.type), QString::fromLatin1(c.name)) << c.type;
    if (c.varType != 0) {
      EXPECT_EQ(VarTypeToDataType(c.varType), c.type) << c.type;
    }
  }
  EXPECT_EQ(VarTypeToDataType(8), 0u);  // a text is no sample type
}

// Case is ignored, but the whole text must match: a trailing space gives 0. UINT16 names both
// rdtUInt16 and dtUInt16, and the lookup picks the dt code.
TEST(RawDataTypes, TextsToTypeFlags) {
  const struct {
    const char* text;
    uint32_t type;
  } cases[] = {{"uint16", dtUInt16},
               {"INT12", 0},
               {"Float32", dtFloat32},
               {"FLOAT16", 0},
               {"int64", dtInt64},
               {"UINT64", dtUInt64},
               {"INTx", 0},
               {"", 0},
               {"INT8 ", 0}};
  for (const auto& c : cases) EXPECT_EQ(StrToDataType(QString::fromLatin1(c.text)), c.type) << c.text;
}

TEST(RawDataTypes, VariantSizesAndResolutions) {
  const std::pair<uint16_t, int32_t> varSizes[] = {{2, 2}, {11, 2}, {3, 4}, {6, 8}, {13, 8}, {10, 1}, {12, 24}, {8, 0}};
  for (const auto& [vt, size] : varSizes) EXPECT_EQ(VarTypeSize(vt), size) << vt;
  // Bits are rounded up to the next of 8, 16, 32 and 64, so 33 takes 64; beyond 64 the answer is
  // -1.
  const std::pair<int32_t, int32_t> storage[] = {{1, 8}, {8, 8}, {9, 16}, {24, 32}, {33, 64}, {64, 64}, {65, -1}};
  for (const auto& [bits, s] : storage) EXPECT_EQ(StorageBitsForResolution(bits), s) << bits;
  EXPECT_EQ(UnsignedDataTypeForBits(16), dtUInt16);
  // Unlike the storage width, this lookup needs an exact width.
  EXPECT_EQ(UnsignedDataTypeForBits(12), 0u);
  // A float holds 24 significant bits, so 25 already needs a double.
  EXPECT_EQ(FloatDataTypeForBits(24), dtFloat32);
  EXPECT_EQ(FloatDataTypeForBits(25), dtFloat64);
}

TEST(RawDataTypes, FillZeroLevelWritesTheMiddleCodeOfUnsignedTypes) {
  std::vector<uint8_t> b(16, 0xAA);
  FillZeroLevel(b.data(), dtUInt16, 2);
  // Two samples of 0x8000 in little-endian order; the fifth byte shows that the fill stops after
  // them.
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 5), (std::vector<uint8_t>{0, 0x80, 0, 0x80, 0xAA}));
  FillZeroLevel(b.data(), dtUInt64, 1);
  uint64_t u64;
  std::memcpy(&u64, b.data(), 8);
  EXPECT_EQ(u64, 0x8000000000000000ull);
  FillZeroLevel(b.data(), dtFloat32, 1);
  EXPECT_EQ(b[3], 0);
  std::fill(b.begin(), b.end(), 0xAA);
  FillZeroLevel(b.data(), rdtUInt16, 2);  // legacy codes are left alone
  FillZeroLevel(b.data(), dtInt8, 0);
  EXPECT_EQ(b[0], 0xAA);
}

}  // namespace
