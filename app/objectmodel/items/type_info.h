#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Type descriptions of published properties and attributes: the kind of a value. A description
// lives for the whole program and is compared by identity, so two types of the same structure
// but different names are different kinds.

#include <QString>
#include <QStringList>

#include <cstdint>

enum class TTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,  // the short, length-prefixed 8-bit text
  tkSet,
  tkClass,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString,
};

enum class TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

struct TKxTypeInfo;
using PTypeInfo = const TKxTypeInfo*;

struct TKxTypeInfo {
  TTypeKind Kind = TTypeKind::tkUnknown;
  QString Name;
  // Ordinal types keep their bounds as 32-bit patterns: an unsigned type's maximum reads as a
  // negative number, which is how readers tell signed from unsigned ranges.
  int32_t MinValue = 0;
  int32_t MaxValue = 0;
  int64_t MinInt64Value = 0;
  int64_t MaxInt64Value = 0;
  TFloatType FloatType = TFloatType::ftDouble;
  QStringList EnumNames;            // enumerations, by ordinal
  PTypeInfo ElementType = nullptr;  // sets: the element enumeration; dynamic arrays: the element

  static TKxTypeInfo Integer(QString name, int32_t minValue, int32_t maxValue);
  static TKxTypeInfo Int64(QString name, int64_t minValue, int64_t maxValue);
  static TKxTypeInfo Float(QString name, TFloatType floatType);
  static TKxTypeInfo Enumeration(QString name, QStringList names);
  static TKxTypeInfo Set(QString name, PTypeInfo elementType);
  static TKxTypeInfo DynArray(QString name, PTypeInfo elementType);
  static TKxTypeInfo Simple(TTypeKind kind, QString name);
};

// The built-in types.
PTypeInfo TypeInfoBoolean();
PTypeInfo TypeInfoByteBool();
PTypeInfo TypeInfoWordBool();
PTypeInfo TypeInfoLongBool();
PTypeInfo TypeInfoByte();
PTypeInfo TypeInfoInteger();
PTypeInfo TypeInfoCardinal();
PTypeInfo TypeInfoInt64();
PTypeInfo TypeInfoSingle();
PTypeInfo TypeInfoDouble();
PTypeInfo TypeInfoUnicodeString();
PTypeInfo TypeInfoVariant();
PTypeInfo TypeInfoInterface();
PTypeInfo TypeInfoColor();
PTypeInfo TypeInfoCardinalArray();
PTypeInfo TypeInfoIntegerArray();
PTypeInfo TypeInfoDoubleArray();
PTypeInfo TypeInfoStringArray();
// The value types that imply a unit: TPercentage and TAngle (doubles), TDataSize (0..max Int64).
PTypeInfo TypeInfoPercentage();
PTypeInfo TypeInfoAngle();
PTypeInfo TypeInfoDataSize();

// Type-kind tests; a null kind answers false.
inline bool IsNamed(PTypeInfo kind, const char* name) { return kind && kind->Name == QLatin1String(name); }
bool IsBooleanType(PTypeInfo kind);
bool IsEnumerationType(PTypeInfo kind);
bool IsSetType(PTypeInfo kind);
bool IsNumberType(PTypeInfo kind);
bool IsIntegerType(PTypeInfo kind);
bool IsStringType(PTypeInfo kind);
bool IsVariantType(PTypeInfo kind);
bool IsColorType(PTypeInfo kind);
// An ordinal type whose minimum is not below its maximum as signed numbers holds unsigned values.
bool IsUnsignedOrdinal(PTypeInfo kind);
// The identifier of an enumeration value; empty beyond the type's names.
QString EnumName(PTypeInfo kind, int32_t ordinal);
// The ordinal of an enumeration value by its identifier (any letter case); -1 when none.
int32_t EnumOrdinalOf(PTypeInfo kind, const QString& name);
