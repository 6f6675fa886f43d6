#include "objectmodel/items/type_info.h"

#include <limits>

TKxTypeInfo TKxTypeInfo::Integer(QString name, int32_t minValue, int32_t maxValue) {
  TKxTypeInfo t = Simple(TTypeKind::tkInteger, std::move(name));
  t.MinValue = minValue;
  t.MaxValue = maxValue;
  return t;
}

TKxTypeInfo TKxTypeInfo::Int64(QString name, int64_t minValue, int64_t maxValue) {
  TKxTypeInfo t = Simple(TTypeKind::tkInt64, std::move(name));
  t.MinInt64Value = minValue;
  t.MaxInt64Value = maxValue;
  return t;
}

TKxTypeInfo TKxTypeInfo::Float(QString name, TFloatType floatType) {
  TKxTypeInfo t = Simple(TTypeKind::tkFloat, std::move(name));
  t.FloatType = floatType;
  return t;
}

TKxTypeInfo TKxTypeInfo::Enumeration(QString name, QStringList names) {
  TKxTypeInfo t = Simple(TTypeKind::tkEnumeration, std::move(name));
  t.MinValue = 0;
  t.MaxValue = int32_t(names.size()) - 1;
  t.EnumNames = std::move(names);
  return t;
}

TKxTypeInfo TKxTypeInfo::Set(QString name, PTypeInfo elementType) {
  TKxTypeInfo t = Simple(TTypeKind::tkSet, std::move(name));
  t.ElementType = elementType;
  return t;
}

TKxTypeInfo TKxTypeInfo::DynArray(QString name, PTypeInfo elementType) {
  TKxTypeInfo t = Simple(TTypeKind::tkDynArray, std::move(name));
  t.ElementType = elementType;
  return t;
}

TKxTypeInfo TKxTypeInfo::Simple(TTypeKind kind, QString name) {
  TKxTypeInfo t;
  t.Kind = kind;
  t.Name = std::move(name);
  return t;
}

namespace {
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

TKxTypeInfo BooleanNamed(const char* name) {
  return TKxTypeInfo::Enumeration(QString::fromLatin1(name), {QStringLiteral("False"), QStringLiteral("True")});
}
}  // namespace

#define KX_TYPE_INFO(fn, expr)         \
  PTypeInfo fn() {                     \
    static const TKxTypeInfo t = expr; \
    return &t;                         \
  }

KX_TYPE_INFO(TypeInfoBoolean, BooleanNamed("Boolean"))
KX_TYPE_INFO(TypeInfoByteBool, BooleanNamed("ByteBool"))
KX_TYPE_INFO(TypeInfoWordBool, BooleanNamed("WordBool"))
KX_TYPE_INFO(TypeInfoLongBool, BooleanNamed("LongBool"))
KX_TYPE_INFO(TypeInfoByte, TKxTypeInfo::Integer("Byte", 0, 255))
KX_TYPE_INFO(TypeInfoInteger, TKxTypeInfo::Integer("Integer", kInt32Min, kInt32Max))
KX_TYPE_INFO(TypeInfoCardinal, TKxTypeInfo::Integer("Cardinal", 0, -1))
KX_TYPE_INFO(TypeInfoInt64, TKxTypeInfo::Int64("Int64", kInt64Min, kInt64Max))
KX_TYPE_INFO(TypeInfoSingle, TKxTypeInfo::Float("Single", TFloatType::ftSingle))
KX_TYPE_INFO(TypeInfoDouble, TKxTypeInfo::Float("Double", TFloatType::ftDouble))
KX_TYPE_INFO(TypeInfoUnicodeString, TKxTypeInfo::Simple(TTypeKind::tkUString, "UnicodeString"))
KX_TYPE_INFO(TypeInfoVariant, TKxTypeInfo::Simple(TTypeKind::tkVariant, "Variant"))
KX_TYPE_INFO(TypeInfoInterface, TKxTypeInfo::Simple(TTypeKind::tkInterface, "IInterface"))
KX_TYPE_INFO(TypeInfoColor, TKxTypeInfo::Integer("TColor", kInt32Min, kInt32Max))
KX_TYPE_INFO(TypeInfoCardinalArray, TKxTypeInfo::DynArray("TCardinalDynArray", TypeInfoCardinal()))
KX_TYPE_INFO(TypeInfoIntegerArray, TKxTypeInfo::DynArray("TIntegerDynArray", TypeInfoInteger()))
KX_TYPE_INFO(TypeInfoDoubleArray, TKxTypeInfo::DynArray("TDoubleDynArray", TypeInfoDouble()))
KX_TYPE_INFO(TypeInfoStringArray, TKxTypeInfo::DynArray("TStringDynArray", TypeInfoUnicodeString()))
KX_TYPE_INFO(TypeInfoPercentage, TKxTypeInfo::Float("TPercentage", TFloatType::ftDouble))
KX_TYPE_INFO(TypeInfoAngle, TKxTypeInfo::Float("TAngle", TFloatType::ftDouble))
KX_TYPE_INFO(TypeInfoDataSize, TKxTypeInfo::Int64("TDataSize", 0, kInt64Max))

#undef KX_TYPE_INFO

bool IsBooleanType(PTypeInfo kind) {
  return kind && (kind == TypeInfoBoolean() || kind == TypeInfoByteBool() || kind == TypeInfoWordBool() ||
                  kind == TypeInfoLongBool());
}

bool IsEnumerationType(PTypeInfo kind) {
  return kind && kind->Kind == TTypeKind::tkEnumeration && !IsBooleanType(kind);
}

bool IsSetType(PTypeInfo kind) { return kind && kind->Kind == TTypeKind::tkSet; }

bool IsNumberType(PTypeInfo kind) {
  return kind &&
         (kind->Kind == TTypeKind::tkInteger || kind->Kind == TTypeKind::tkFloat || kind->Kind == TTypeKind::tkInt64);
}

bool IsIntegerType(PTypeInfo kind) {
  return kind && (kind->Kind == TTypeKind::tkInteger || kind->Kind == TTypeKind::tkInt64);
}

bool IsStringType(PTypeInfo kind) {
  return kind && (kind->Kind == TTypeKind::tkString || kind->Kind == TTypeKind::tkWString ||
                  kind->Kind == TTypeKind::tkUString);
}

bool IsVariantType(PTypeInfo kind) { return kind && kind->Kind == TTypeKind::tkVariant; }

bool IsColorType(PTypeInfo kind) { return kind && kind->Name == QLatin1String("TColor"); }

bool IsUnsignedOrdinal(PTypeInfo kind) { return kind && !(kind->MinValue < kind->MaxValue); }

QString EnumName(PTypeInfo kind, int32_t ordinal) {
  if (!kind || ordinal < 0 || ordinal >= kind->EnumNames.size()) return {};
  return kind->EnumNames[ordinal];
}

int32_t EnumOrdinalOf(PTypeInfo kind, const QString& name) {
  if (!kind) return -1;
  for (qsizetype i = 0; i < kind->EnumNames.size(); ++i)
    if (kind->EnumNames[i].compare(name, Qt::CaseInsensitive) == 0) return int32_t(i);
  return -1;
}
