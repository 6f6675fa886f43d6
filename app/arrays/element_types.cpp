/*
 * Answers questions about element types from a constant table indexed by type code, and picks
 * result types by rules over those codes. The lookups check the code before they index, so an
 * unknown code gets a neutral answer instead of a read past the table. CommonVarType builds on the
 * single-type widening functions, while the range and bit-width pickers walk short candidate lists
 * and return the first fit. Several rules compare codes by size, so the order of the enumeration
 * is part of the logic.
 */
#include "arrays/element_types.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

struct VarTypeRow {
  const char* name;
  int32_t size;
  TKXVarTypeCategory category;
  // For a section this is the index type of its bounds: vtSection32 gives vtIndex32. The other
  // rows name their own code.
  TKXVarType valueType;
  int64_t minValue, maxValue;
  double minFloat, maxFloat;
};

constexpr double kF32Max = 3.4028234663852886e+38;
constexpr double kF64Max = std::numeric_limits<double>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
// A double cannot hold 2^63-1, so the floating-point maximum of Int64 is 2^63, one above the
// largest value; UInt64 gets 2^64 likewise.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// Rows stand in enumeration order because the code is the index. UInt64's integer maximum is
// stored as -1, the signed reading of all 64 bits set, and the float rows leave their integer
// range at 0.
constexpr std::array<VarTypeRow, kVarTypeCount> kRows{{
    {"Undefined", 0, vcNone, vtUndefined, 0, 0, 0, 0},
    {"Bool8", 1, vcBoolean, vtBool8, 0, 255, 0, 255},
    {"Bool16", 2, vcBoolean, vtBool16, 0, 65535, 0, 65535},
    {"Int8", 1, vcNumber, vtInt8, -128, 127, -128, 127},
    {"Int16", 2, vcNumber, vtInt16, -32768, 32767, -32768, 32767},
    {"Int32", 4, vcNumber, vtInt32, -2147483648LL, 2147483647LL, -2147483648.0, 2147483647.0},
    {"Int64", 8, vcNumber, vtInt64, kI64Min, kI64Max, -kTwo63, kTwo63},
    {"UInt8", 1, vcNumber, vtUInt8, 0, 255, 0, 255},
    {"UInt16", 2, vcNumber, vtUInt16, 0, 65535, 0, 65535},
    {"UInt32", 4, vcNumber, vtUInt32, 0, 4294967295LL, 0, 4294967295.0},
    {"UInt64", 8, vcNumber, vtUInt64, 0, -1, 0, kTwo64},
    {"Float32", 4, vcNumber, vtFloat32, 0, 0, -kF32Max, kF32Max},
    {"Float64", 8, vcNumber, vtFloat64, 0, 0, -kF64Max, kF64Max},
    {"Index32", 4, vcIndex, vtIndex32, 0, 0, 0, 0},
    {"Index64", 8, vcIndex, vtIndex64, 0, 0, 0, 0},
    {"IndexFloat32", 4, vcIndex, vtIndexFloat32, 0, 0, 0, 0},
    {"IndexFloat64", 8, vcIndex, vtIndexFloat64, 0, 0, 0, 0},
    {"Section32", 8, vcSection, vtIndex32, 0, 0, 0, 0},
    {"Section64", 16, vcSection, vtIndex64, 0, 0, 0, 0},
    {"SectionFloat32", 8, vcSection, vtIndexFloat32, 0, 0, 0, 0},
    {"SectionFloat64", 16, vcSection, vtIndexFloat64, 0, 0, 0, 0},
    {"IKXData", 8, vcNestedData, vtIKXData, 0, 0, 0, 0},
    {"IKXArray", 8, vcNestedArray, vtIKXArray, 0, 0, 0, 0},
    {"IUnknown", 8, vcInterface, vtIUnknown, 0, 0, 0, 0},
    {"Record", 0, vcRecord, vtRecord, 0, 0, 0, 0},
}};

const VarTypeRow* Row(TKXVarType t) { return t < kVarTypeCount ? &kRows[t] : nullptr; }

bool InRange(TKXVarType t, TKXVarType first, TKXVarType last) { return t >= first && t <= last; }
bool IsSignedInt(TKXVarType t) { return InRange(t, vtInt8, vtInt64); }
bool IsFloat(TKXVarType t) { return t == vtFloat32 || t == vtFloat64; }
bool IsSectionFloat(TKXVarType t) { return t == vtSectionFloat32 || t == vtSectionFloat64; }

// The larger code of two mapped types, or undefined when either has no mapping.
TKXVarType LargerDefined(TKXVarType a, TKXVarType b) {
  // Within the signed, unsigned and float families a larger code means a wider type, so max picks
  // the wider one: vtInt16 and vtInt64 give vtInt64.
  return (a == vtUndefined || b == vtUndefined) ? vtUndefined : std::max(a, b);
}

// The order of the list decides between types that both fit. vtUInt64 cannot be a candidate here:
// its maximum reads as -1 in this signed comparison, so no range reaching 0 or above would pass.
TKXVarType FirstHolding(std::initializer_list<TKXVarType> order, int64_t min, int64_t max) {
  for (TKXVarType t : order)
    if (min >= VarTypeMinValue(t) && max <= VarTypeMaxValue(t)) return t;
  // Ranges that no candidate holds end here, for example -1..4294967295.
  return vtInt64;
}

// Returns the first type at least as wide as asked: 12 bits give the 16-bit type, 0 bits the first
// of the family, and more than the widest type has gives vtUndefined.
TKXVarType FirstWithBits(std::initializer_list<TKXVarType> family, uint8_t bits) {
  for (TKXVarType t : family)
    if (VarTypeSize(t) * 8 >= bits) return t;
  return vtUndefined;
}

}  // namespace

QString VarTypeName(TKXVarType t) {
  const VarTypeRow* r = Row(t);
  return r ? QString::fromLatin1(r->name) : QString();
}
int32_t VarTypeSize(TKXVarType t) {
  const VarTypeRow* r = Row(t);
  return r ? r->size : 0;
}
TKXVarTypeCategory VarTypeCategory(TKXVarType t) {
  const VarTypeRow* r = Row(t);
  return r ? r->category : vcNone;
}
TKXVarType VarTypeValueType(TKXVarType t) {
  const VarTypeRow* r = Row(t);
  return r ? r->valueType : t;
}
int64_t VarTypeMinValue(TKXVarType t) { return InRange(t, vtBool8, vtUInt64) ? kRows[t].minValue : 0; }
int64_t VarTypeMaxValue(TKXVarType t) { return InRange(t, vtBool8, vtUInt64) ? kRows[t].maxValue : 0; }
double VarTypeMinFloat(TKXVarType t) { return InRange(t, vtBool8, vtFloat64) ? kRows[t].minFloat : 0; }
double VarTypeMaxFloat(TKXVarType t) { return InRange(t, vtBool8, vtFloat64) ? kRows[t].maxFloat : 0; }

// An unsigned type moves to the next wider signed one so that its whole range fits; UInt64 has no
// wider type and maps to Int64, which cannot hold its upper half. Floats have no mapping.
TKXVarType SignedTypeFor(TKXVarType t) {
  switch (t) {
    case vtInt8:
    case vtInt16:
    case vtInt32:
    case vtInt64: return t;
    case vtUInt8: return vtInt16;
    case vtUInt16: return vtInt32;
    case vtUInt32:
    case vtUInt64: return vtInt64;
    default: return vtUndefined;
  }
}

// Float32 has a 24-bit significand, enough for integers of up to 16 bits; wider integers go to
// Float64.
TKXVarType FloatTypeFor(TKXVarType t) {
  switch (t) {
    case vtInt8:
    case vtInt16:
    case vtUInt8:
    case vtUInt16:
    case vtFloat32: return vtFloat32;
    case vtInt32:
    case vtInt64:
    case vtUInt32:
    case vtUInt64:
    case vtFloat64: return vtFloat64;
    default: return vtUndefined;
  }
}

TKXVarType SectionFloatTypeFor(TKXVarType t) {
  switch (t) {
    case vtSection32:
    case vtSectionFloat32: return vtSectionFloat32;
    case vtSection64:
    case vtSectionFloat64: return vtSectionFloat64;
    default: return vtUndefined;
  }
}

// Int8 with UInt16 takes the signed rule: vtInt8 and vtInt32, so the result is vtInt32. UInt32
// with Float32 takes the float rule: vtFloat64 and vtFloat32, so vtFloat64.
TKXVarType CommonVarType(TKXVarType a, TKXVarType b) {
  if (a == b) return a;
  if (VarTypeCategory(a) != VarTypeCategory(b)) return vtUndefined;
  // The signed rule comes first: a signed integer with a float has no common type.
  if (IsSignedInt(a) != IsSignedInt(b)) return LargerDefined(SignedTypeFor(a), SignedTypeFor(b));
  // Both types have passed the signed test alike, so an integer that meets a float here is
  // unsigned.
  if (IsFloat(a) != IsFloat(b)) return LargerDefined(FloatTypeFor(a), FloatTypeFor(b));
  if (IsSectionFloat(a) != IsSectionFloat(b)) return LargerDefined(SectionFloatTypeFor(a), SectionFloatTypeFor(b));
  return LargerDefined(a, b);
}

// Prefers the signed type at equal width: 0..100 gives vtInt8 here but vtUInt8 from
// UIntTypeForRange, while 0..200 gives vtUInt8 from both.
TKXVarType IntTypeForRange(int64_t min, int64_t max) {
  return FirstHolding({vtInt8, vtUInt8, vtInt16, vtUInt16, vtInt32, vtUInt32}, min, max);
}
TKXVarType UIntTypeForRange(int64_t min, int64_t max) {
  return FirstHolding({vtUInt8, vtInt8, vtUInt16, vtInt16, vtUInt32, vtInt32}, min, max);
}

TKXVarType UnsignedTypeForBits(uint8_t bits) { return FirstWithBits({vtUInt8, vtUInt16, vtUInt32, vtUInt64}, bits); }
TKXVarType SignedTypeForBits(uint8_t bits) { return FirstWithBits({vtInt8, vtInt16, vtInt32, vtInt64}, bits); }
TKXVarType FloatTypeForBits(uint8_t bits) { return FirstWithBits({vtFloat32, vtFloat64}, bits); }

namespace {
struct VariantPair {
  uint16_t variantType;
  TKXVarType varType;
};
// Each code occurs once on either side, so both lookups below can search the same list and undo
// each other. Types without a pair, such as vtBool8, come back as 0.
constexpr VariantPair kVariantPairs[] = {
    {2, vtInt16}, {3, vtInt32},  {4, vtFloat32}, {5, vtFloat64}, {11, vtBool16}, {13, vtIUnknown},
    {16, vtInt8}, {17, vtUInt8}, {18, vtUInt16}, {19, vtUInt32}, {20, vtInt64},
};
}  // namespace

TKXVarType VariantTypeToVarType(uint16_t variantType) {
  for (const VariantPair& p : kVariantPairs)
    if (p.variantType == variantType) return p.varType;
  return vtUndefined;
}

uint16_t VarTypeToVariantType(TKXVarType t) {
  for (const VariantPair& p : kVariantPairs)
    if (p.varType == t) return p.variantType;
  return 0;
}
