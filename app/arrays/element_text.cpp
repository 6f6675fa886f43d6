#include "arrays/element_text.h"

#include "arrays/text_element.h"
#include "objectmodel/items/type_info.h"
#include "objectmodel/values/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <class T>
T Load(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString InterfaceText(const void* slot) {
  const auto address = reinterpret_cast<quintptr>(Load<void*>(slot));
  if (!address) return QStringLiteral("(empty)");
  return QStringLiteral("(interface @ %1)")
      .arg(QString::number(address, 16).toUpper().rightJustified(16, QLatin1Char('0')));
}

QString FieldText(const TKxRecordField& field, const char* record) {
  const char* p = record + field.offset;
  switch (field.kind) {
    case TKxFieldKind::UInt8: return QString::number(Load<uint8_t>(p));
    case TKxFieldKind::UInt16: return QString::number(Load<uint16_t>(p));
    case TKxFieldKind::UInt32: return QString::number(Load<uint32_t>(p));
    case TKxFieldKind::Int32: return QString::number(Load<int32_t>(p));
    case TKxFieldKind::Int64: return QString::number(Load<int64_t>(p));
    case TKxFieldKind::Float32: return FloatText(Load<float>(p));
    case TKxFieldKind::Float64: return FloatText(Load<double>(p));
    case TKxFieldKind::VariantBool: return BoolText(Load<uint16_t>(p) != 0);
    case TKxFieldKind::Interface: return InterfaceText(p);
    case TKxFieldKind::ByteArray8: break;  // the byte array type has no description
  }
  return QStringLiteral("???");
}

// "( name: value, name: value )".
QString RecordText(const TKxRecordInfo& info, const void* record) {
  QString text;
  for (const TKxRecordField& field : info.Fields())
    text +=
        QStringLiteral(", %1: %2").arg(QLatin1String(field.name), FieldText(field, static_cast<const char*>(record)));
  if (text.isEmpty()) return QStringLiteral("( )");
  text[0] = QLatin1Char('(');
  return text + QStringLiteral(" )");
}

}  // namespace

QString FloatText(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (value == 0) return QStringLiteral("0");
  // d.dddddddddddddde±x: 15 significant digits, rounded.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  QString digits = QString::fromLatin1(buffer, 1) + QString::fromLatin1(buffer + 2, 14);
  while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
  const int exponent = std::atoi(std::strchr(buffer, 'e') + 1) + 1;  // value = 0.digits * 10^exponent
  const QChar separator = DecimalSeparator();
  QString text = value < 0 ? QStringLiteral("-") : QString();
  if (exponent > 15 || exponent < -3) {
    text += digits.left(1);
    if (digits.size() > 1) text += separator + digits.mid(1);
    return text + QStringLiteral("E%1").arg(exponent - 1);
  }
  if (exponent <= 0) return text + QLatin1Char('0') + separator + QString(-exponent, QLatin1Char('0')) + digits;
  text += digits.left(exponent).leftJustified(exponent, QLatin1Char('0'));
  if (digits.size() > exponent) text += separator + digits.mid(exponent);
  return text;
}

QString ElementText(const TKxElementTypeInfo* elementType, const void* element) {
  if (elementType == TypeInfoOf<TKxText>()) return static_cast<const TKxText*>(element)->ToString();
  switch (TypeInfoToVarType(elementType)) {
    case vtBool8: return BoolText(Load<uint8_t>(element) != 0);
    case vtBool16: return BoolText(Load<uint16_t>(element) != 0);
    case vtInt8: return QString::number(Load<int8_t>(element));
    case vtInt16: return QString::number(Load<int16_t>(element));
    case vtInt32: return QString::number(Load<int32_t>(element));
    case vtInt64: return QString::number(Load<int64_t>(element));
    case vtUInt8: return QString::number(Load<uint8_t>(element));
    case vtUInt16: return QString::number(Load<uint16_t>(element));
    case vtUInt32: return QString::number(Load<uint32_t>(element));
    case vtUInt64: return QString::number(Load<uint64_t>(element));
    case vtFloat32: return FloatText(Load<float>(element));
    case vtFloat64: return FloatText(Load<double>(element));
    case vtIKXData:
    case vtIKXArray:
    case vtIUnknown: return InterfaceText(element);
    default: break;
  }
  if (elementType && elementType->record) return RecordText(*elementType->record, element);
  if (elementType && elementType->enumeration) {
    // A value beyond the enumeration's identifiers reads as its number.
    const uint32_t ordinal = EnumElementOrdinal(elementType, element);
    const QString name = EnumName(elementType->enumeration, int32_t(ordinal));
    return name.isEmpty() ? QString::number(ordinal) : name;
  }
  return QStringLiteral("???");
}

int32_t TypeInfoValueSize(const TKxElementTypeInfo* elementType) {
  if (!elementType) return 0;
  if (elementType == TypeInfoOf<TKxText>()) return int32_t(sizeof(TKxText));
  if (elementType->record) return elementType->record->GetSize();
  if (elementType->enumeration) {
    const int32_t maxValue = elementType->enumeration->MaxValue;
    return maxValue <= 0xFF ? 1 : maxValue <= 0xFFFF ? 2 : 4;
  }
  return VarTypeSize(TypeInfoToVarType(elementType));
}

uint32_t EnumElementOrdinal(const TKxElementTypeInfo* elementType, const void* element) {
  switch (TypeInfoValueSize(elementType)) {
    case 1: return Load<uint8_t>(element);
    case 2: return Load<uint16_t>(element);
    default: return Load<uint32_t>(element);
  }
}
