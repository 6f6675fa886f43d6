/*
 * Checks the table of element types and the rules built on it: names, sizes, value ranges, the
 * common type of two operands, and the smallest type for a range or a number of bits. Further
 * tests cover the mapping to variant types and to host types, and the compact set of types. The
 * numeric codes are pinned as well, so inserting a type in the middle or reordering the list
 * breaks the first test. Where no type fits, the rules answer vtUndefined instead of throwing.
 */
#include "arrays/element_types.h"
#include "arrays/host_types.h"

#include <gtest/gtest.h>

namespace {

// The expected properties of one type. For a section, valueType is the type of its bounds; for the
// other types it is the type itself.
struct TypeRow {
  TKXVarType type;
  int code;
  const char* name;
  int32_t size;
  TKXVarTypeCategory category;
  TKXVarType valueType;
};
// A section stores two bounds, so it is twice as large as its value type: Section32 takes 2 * 4 =
// 8 bytes. Record has size 0 because the code alone does not tell which record is meant. The
// reference types take 8 bytes, the size of a 64-bit pointer.
const TypeRow kTypes[] = {
    {vtUndefined, 0, "Undefined", 0, vcNone, vtUndefined},
    {vtBool8, 1, "Bool8", 1, vcBoolean, vtBool8},
    {vtBool16, 2, "Bool16", 2, vcBoolean, vtBool16},
    {vtInt8, 3, "Int8", 1, vcNumber, vtInt8},
    {vtInt16, 4, "Int16", 2, vcNumber, vtInt16},
    {vtInt32, 5, "Int32", 4, vcNumber, vtInt32},
    {vtInt64, 6, "Int64", 8, vcNumber, vtInt64},
    {vtUInt8, 7, "UInt8", 1, vcNumber, vtUInt8},
    {vtUInt16, 8, "UInt16", 2, vcNumber, vtUInt16},
    {vtUInt32, 9, "UInt32", 4, vcNumber, vtUInt32},
    {vtUInt64, 10, "UInt64", 8, vcNumber, vtUInt64},
    {vtFloat32, 11, "Float32", 4, vcNumber, vtFloat32},
    {vtFloat64, 12, "Float64", 8, vcNumber, vtFloat64},
    {vtIndex32, 13, "Index32", 4, vcIndex, vtIndex32},
    {vtIndex64, 14, "Index64", 8, vcIndex, vtIndex64},
    {vtIndexFloat32, 15, "IndexFloat32", 4, vcIndex, vtIndexFloat32},
    {vtIndexFloat64, 16, "IndexFloat64", 8, vcIndex, vtIndexFloat64},
    {vtSection32, 17, "Section32", 8, vcSection, vtIndex32},
    {vtSection64, 18, "Section64", 16, vcSection, vtIndex64},
    {vtSectionFloat32, 19, "SectionFloat32", 8, vcSection, vtIndexFloat32},
    {vtSectionFloat64, 20, "SectionFloat64", 16, vcSection, vtIndexFloat64},
    {vtIKXData, 21, "IKXData", 8, vcNestedData, vtIKXData},
    {vtIKXArray, 22, "IKXArray", 8, vcNestedArray, vtIKXArray},
    {vtIUnknown, 23, "IUnknown", 8, vcInterface, vtIUnknown},
    {vtRecord, 24, "Record", 0, vcRecord, vtRecord},
};

TEST(ElementTypes, CodesNamesSizesAndCategoriesAreFixed) {
  static_assert(sizeof(TKXVarType) == 1);
  for (const TypeRow& r : kTypes) {
    EXPECT_EQ(int(r.type), r.code) << r.name;
    EXPECT_EQ(VarTypeName(r.type), QString::fromLatin1(r.name));
    EXPECT_EQ(VarTypeSize(r.type), r.size) << r.name;
    EXPECT_EQ(VarTypeCategory(r.type), r.category) << r.name;
    EXPECT_EQ(VarTypeValueType(r.type), r.valueType) << r.name;
  }
  // 25 is the first code past the last type, and the lookup must answer with an empty name instead
  // of reading beyond the table.
  EXPECT_EQ(VarTypeName(TKXVarType(25)), QString());
}

TEST(ElementTypes, ValueRangesOfIntegerAndFloatTables) {
  EXPECT_EQ(VarTypeMinValue(vtInt8), -128);
  // The range of a boolean is that of its storage, not 0 and 1.
  EXPECT_EQ(VarTypeMaxValue(vtBool16), 65535);
  EXPECT_EQ(VarTypeMinValue(vtInt64), INT64_MIN);
  // The cast is needed for the comparison: read as a signed 64-bit number, the same bits are -1.
  EXPECT_EQ(uint64_t(VarTypeMaxValue(vtUInt64)), UINT64_MAX);  // all 64 bits set
  EXPECT_EQ(VarTypeMaxValue(vtUInt32), 4294967295LL);
  // A double cannot hold 2^63 - 1, so the limit is rounded up to 2^63. A value equal to this
  // maximum therefore no longer fits the integer type; the same goes for UInt64 and 2^64 below.
  EXPECT_EQ(VarTypeMaxFloat(vtInt64), 9223372036854775808.0);
  EXPECT_EQ(VarTypeMaxFloat(vtUInt64), 18446744073709551616.0);
  // The minimum is the most negative value, not the smallest positive one.
  EXPECT_EQ(VarTypeMinFloat(vtFloat32), -3.4028234663852886e+38);
  EXPECT_EQ(VarTypeMaxFloat(vtFloat64), 1.7976931348623157e+308);
  EXPECT_EQ(VarTypeMaxValue(vtFloat32), 0);  // not in the integer tables
}

struct Pair {
  TKXVarType a, b, expected;
};
TEST(ElementTypes, CommonVarType) {
  // Mixed signs go to a wider signed type: Int8 with UInt8 needs -128..255 and gets Int16. UInt64
  // has no wider partner, so Int64 is returned although it cannot hold the upper half. Float32 has
  // 24 significant bits, enough for UInt16 but not for UInt32, which leads to Float64. Indexes
  // differ from sections here: Index64 with IndexFloat32 stays at 32 bits, while the matching
  // sections go to 64.
  const Pair kPairs[] = {
      {vtInt8, vtUInt8, vtInt16},
      {vtInt8, vtUInt64, vtInt64},
      {vtUInt8, vtUInt32, vtUInt32},
      {vtUInt32, vtFloat32, vtFloat64},
      {vtUInt8, vtFloat32, vtFloat32},
      {vtFloat32, vtFloat64, vtFloat64},
      {vtInt16, vtFloat32, vtUndefined},  // the signed rule comes first
      {vtUInt16, vtFloat32, vtFloat32},
      {vtSection32, vtSectionFloat64, vtSectionFloat64},
      {vtSection64, vtSectionFloat32, vtSectionFloat64},
      {vtSection32, vtSection64, vtSection64},
      {vtIndex64, vtIndexFloat32, vtIndexFloat32},
      {vtBool8, vtBool16, vtBool16},
      {vtIKXData, vtIKXArray, vtUndefined},
      {vtInt32, vtIndex32, vtUndefined},
      {vtRecord, vtRecord, vtRecord},
      {vtInt32, vtInt32, vtInt32},
  };
  // Both orders are tried, since the result must not depend on which operand comes first.
  for (const Pair& p : kPairs) {
    EXPECT_EQ(CommonVarType(p.a, p.b), p.expected) << int(p.a) << "," << int(p.b);
    EXPECT_EQ(CommonVarType(p.b, p.a), p.expected) << int(p.b) << "," << int(p.a);
  }
}

TEST(ElementTypes, SmallestTypeForRangesAndBits) {
  // When both signs would do, this function prefers the signed type: 100 fits Int8, while 200 is
  // above 127 and needs UInt8.
  EXPECT_EQ(IntTypeForRange(0, 100), vtInt8);
  EXPECT_EQ(IntTypeForRange(0, 200), vtUInt8);
  // The negative bound rules out unsigned types and the upper one exceeds Int32, which leaves
  // Int64.
  EXPECT_EQ(IntTypeForRange(-1, 4294967295LL), vtInt64);
  EXPECT_EQ(IntTypeForRange(-40000, 0), vtInt32);
  EXPECT_EQ(UIntTypeForRange(0, 100), vtUInt8);
  // Unsigned is preferred here, but a negative bound forces a signed type, and 200 is too large
  // for Int8.
  EXPECT_EQ(UIntTypeForRange(-1, 200), vtInt16);
  EXPECT_EQ(UIntTypeForRange(0, INT64_MAX), vtInt64);  // never vtUInt64
  // Bit counts are rounded up to the next width, so 12 becomes 16 and 33 becomes 64. Zero bits
  // still give the smallest type, and more than 64 give none.
  EXPECT_EQ(UnsignedTypeForBits(12), vtUInt16);
  EXPECT_EQ(SignedTypeForBits(64), vtInt64);
  EXPECT_EQ(FloatTypeForBits(33), vtFloat64);
  EXPECT_EQ(UnsignedTypeForBits(65), vtUndefined);
  EXPECT_EQ(UnsignedTypeForBits(0), vtUInt8);
}

TEST(ElementTypes, WideningRules) {
  EXPECT_EQ(SignedTypeFor(vtUInt8), vtInt16);
  // Widening stops at 64 bits, so values above INT64_MAX are not covered by the result.
  EXPECT_EQ(SignedTypeFor(vtUInt64), vtInt64);
  EXPECT_EQ(SignedTypeFor(vtFloat32), vtUndefined);
  EXPECT_EQ(FloatTypeFor(vtUInt16), vtFloat32);
  // A 32-bit integer can need more than the 24 significant bits of a Float32, whereas UInt16 fits.
  EXPECT_EQ(FloatTypeFor(vtInt32), vtFloat64);
  EXPECT_EQ(FloatTypeFor(vtBool8), vtUndefined);
  EXPECT_EQ(SectionFloatTypeFor(vtSection64), vtSectionFloat64);
  EXPECT_EQ(SectionFloatTypeFor(vtIndex32), vtUndefined);
}

TEST(ElementTypes, VariantTypeMapBothWays) {
  // The pairs are one to one, so the same table serves for both directions.
  const std::pair<uint16_t, TKXVarType> kMapped[] = {
      {2, vtInt16}, {3, vtInt32},  {4, vtFloat32}, {5, vtFloat64}, {11, vtBool16}, {13, vtIUnknown},
      {16, vtInt8}, {17, vtUInt8}, {18, vtUInt16}, {19, vtUInt32}, {20, vtInt64},
  };
  for (auto [vt, type] : kMapped) {
    EXPECT_EQ(VariantTypeToVarType(vt), type) << vt;
    EXPECT_EQ(VarTypeToVariantType(type), vt) << vt;
  }
  EXPECT_EQ(VariantTypeToVarType(21), vtUndefined);  // VT_UI8 is not mapped
  // These types have no variant counterpart, and 0 reports that.
  for (TKXVarType t : {vtBool8, vtUInt64, vtIndex32, vtSection64, vtIKXData, vtIKXArray, vtRecord})
    EXPECT_EQ(VarTypeToVariantType(t), 0) << int(t);
}

TEST(ElementTypes, HostTypeMap) {
  EXPECT_EQ(TypeInfoToVarType(TypeInfoOf<TSection32>()), vtSection32);
  EXPECT_EQ(TypeInfoToVarType(TypeInfoOf<TCANMessage>()), vtRecord);
  EXPECT_EQ(TypeInfoToVarType(TypeInfoOf<double>()), vtFloat64);
  EXPECT_EQ(TypeInfoToVarType(TypeInfoOf<ComPtr<IArrayNew>>()), vtIKXArray);
  EXPECT_EQ(TypeInfoToVarType(nullptr), vtUndefined);
  // The record flag decides, not the code or the description: this type is unknown and has
  // neither, yet it counts as a record. The plain type below differs in that flag and stays
  // undefined.
  const TKxElementTypeInfo foreignRecord{"TForeign", vtUndefined, true, nullptr};
  EXPECT_EQ(TypeInfoToVarType(&foreignRecord), vtRecord);
  const TKxElementTypeInfo plain{"TPlain", vtUndefined, false, nullptr};
  EXPECT_EQ(TypeInfoToVarType(&plain), vtUndefined);
  // Codes 0 and 24 are left out of the round trip because they stand for no single host type and
  // map to null, as checked below.
  for (int code = 1; code <= 23; ++code)
    EXPECT_EQ(TypeInfoToVarType(VarTypeToTypeInfo(TKXVarType(code))), TKXVarType(code)) << code;
  EXPECT_EQ(VarTypeToTypeInfo(vtRecord), nullptr);
  EXPECT_EQ(VarTypeToTypeInfo(vtUndefined), nullptr);
}

TEST(ElementTypes, TypeSetHoldsOneBitPerCode) {
  // Record has the highest code, 24, so the set needs at least 25 bits. Int16 directly follows
  // Int8, which makes a bit position that is off by one show up.
  TKXVarTypes set{vtInt8, vtRecord};
  EXPECT_TRUE(set.Contains(vtInt8));
  EXPECT_TRUE(set.Contains(vtRecord));
  EXPECT_FALSE(set.Contains(vtInt16));
  set.Exclude(vtInt8);
  EXPECT_FALSE(set.Contains(vtInt8));
}

}  // namespace
