#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one-byte element type of every sample array, its constant tables and the pure rules
// that reason about element types (widening, common type, smallest type for a range).

#include <QString>

#include <cstdint>
#include <vector>

enum TKXVarType : uint8_t {
  vtUndefined = 0,
  vtBool8,
  vtBool16,
  vtInt8,
  vtInt16,
  vtInt32,
  vtInt64,
  vtUInt8,
  vtUInt16,
  vtUInt32,
  vtUInt64,
  vtFloat32,
  vtFloat64,
  vtIndex32,
  vtIndex64,
  vtIndexFloat32,
  vtIndexFloat64,
  vtSection32,
  vtSection64,
  vtSectionFloat32,
  vtSectionFloat64,
  vtIKXData,
  vtIKXArray,
  vtIUnknown,
  vtRecord,
};
inline constexpr int kVarTypeCount = 25;

// A set of element types, one bit per code.
class TKXVarTypes {
 public:
  constexpr TKXVarTypes() = default;
  constexpr TKXVarTypes(std::initializer_list<TKXVarType> types) {
    for (TKXVarType t : types) Include(t);
  }
  constexpr void Include(TKXVarType t) { bits_ |= uint32_t(1) << t; }
  constexpr void Exclude(TKXVarType t) { bits_ &= ~(uint32_t(1) << t); }
  constexpr bool Contains(TKXVarType t) const { return t < kVarTypeCount && (bits_ >> t) & 1; }

 private:
  uint32_t bits_ = 0;
};
using TKXVarTypeDynArray = std::vector<TKXVarType>;

enum TKXVarTypeCategory : uint8_t {
  vcNone = 0,
  vcBoolean,
  vcNumber,
  vcIndex,
  vcSection,
  vcNestedData,
  vcNestedArray,
  vcInterface,
  vcRecord,
};

// Table lookups; codes outside the tables give the empty answer (empty name, size 0, category 0,
// the code itself as value type, ranges 0).
QString VarTypeName(TKXVarType t);
int32_t VarTypeSize(TKXVarType t);  // 0 for vtUndefined and vtRecord
TKXVarTypeCategory VarTypeCategory(TKXVarType t);
TKXVarType VarTypeValueType(TKXVarType t);
int64_t VarTypeMinValue(TKXVarType t);  // vtBool8..vtUInt64
int64_t VarTypeMaxValue(TKXVarType t);  // vtUInt64 holds all 64 bits set
double VarTypeMinFloat(TKXVarType t);   // vtBool8..vtFloat64
double VarTypeMaxFloat(TKXVarType t);

// The integer and floating-point codes vtInt8..vtFloat64.
inline bool IsPlainNumber(TKXVarType t) { return t >= vtInt8 && t <= vtFloat64; }

TKXVarType SignedTypeFor(TKXVarType t);
TKXVarType FloatTypeFor(TKXVarType t);
TKXVarType SectionFloatTypeFor(TKXVarType t);
TKXVarType CommonVarType(TKXVarType a, TKXVarType b);
TKXVarType IntTypeForRange(int64_t min, int64_t max);
TKXVarType UIntTypeForRange(int64_t min, int64_t max);
TKXVarType UnsignedTypeForBits(uint8_t bits);
TKXVarType SignedTypeForBits(uint8_t bits);
TKXVarType FloatTypeForBits(uint8_t bits);

// COM Automation VARIANT type codes (VT_EMPTY = 0 for no mapping).
TKXVarType VariantTypeToVarType(uint16_t variantType);
// Interface of this area; no caller in the program yet.
uint16_t VarTypeToVariantType(TKXVarType t);
