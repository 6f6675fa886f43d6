/*
 * Shows one field of a record element as cell text. GetString finds the field by name in the
 * record description at each call, and RecordFieldCellText reads it at its offset and formats it
 * by kind. Both the description and the name must be set before a cell shows text.
 */
#include "buselements/translators/record_element_translator.h"

#include "arrays/array_interfaces.h"
#include "arrays/array_routines.h"
#include "arrays/element_text.h"
#include "arrays/record_info.h"
#include "buselements/element_translator_class.h"
#include "buselements/translators/bus_translator_support.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

template <class T>
T ReadRecordField(const uint8_t* field) {
  T value;
  std::memcpy(&value, field, sizeof(T));
  return value;
}

// The bytes of a byte array that its counting field counts, all 8 without one.
int ByteArrayCount(const TKxRecordInfo& record, const TKxRecordField& field, const uint8_t* element) {
  const TKxRecordField* count = field.countedBy ? record.FindField(QLatin1String(field.countedBy)) : nullptr;
  // Limited while still 64 bits wide, so a huge count cannot turn negative as an int: 3 gives the
  // first three bytes, 200 gives 8.
  return count ? int(std::min<uint64_t>(count->UnsignedValue(element), 8)) : 8;
}

QString RecordFieldCellText(const TKxRecordInfo& record, const TKxRecordField& field, const uint8_t* element) {
  // The flag field is known by its address and goes before its kind, so a copy of the field
  // description would be formatted by kind instead.
  if (&field == record.FlagField()) return FlagWordsText(record.FlagWord(element), *record.Flags());
  const uint8_t* at = element + field.offset;
  switch (field.kind) {
    case TKxFieldKind::UInt8: return QString::number(ReadRecordField<uint8_t>(at));
    case TKxFieldKind::UInt16: return QString::number(ReadRecordField<uint16_t>(at));
    case TKxFieldKind::UInt32: return QString::number(ReadRecordField<uint32_t>(at));
    case TKxFieldKind::Int32: return QString::number(ReadRecordField<int32_t>(at));
    case TKxFieldKind::Int64: return QString::number(ReadRecordField<int64_t>(at));
    case TKxFieldKind::Float32: return FloatText(ReadRecordField<float>(at));
    case TKxFieldKind::Float64: return FloatText(ReadRecordField<double>(at));
    case TKxFieldKind::VariantBool:
      // Any nonzero word is True, 1 as well as 0xFFFF.
      return ReadRecordField<uint16_t>(at) ? QStringLiteral("True") : QStringLiteral("False");
    case TKxFieldKind::ByteArray8: {
      QStringList numbers;
      for (int i = 0; i < ByteArrayCount(record, field, element); ++i) numbers << QString::number(at[i]);
      return numbers.join(QLatin1Char(' '));
    }
    case TKxFieldKind::Interface: {
      // The copied pointer takes no reference of its own; the record must keep the object alive
      // during the call.
      const ComPtr<IArrayNew> array = QueryAs<IArrayNew>(ReadRecordField<IInterface*>(at));
      return array ? ArrayToHexText(array.get()) : QString();
    }
  }
  return {};
}

}  // namespace

const TElementTranslatorClass& TElementTranslatorRecord::ClassType() const {
  return TranslatorClassOf<TElementTranslatorRecord>();
}

void TElementTranslatorRecord::SetFieldName(const QString& value) {
  // Setting the same name again leaves a caption that was changed separately as it is.
  if (value == FFieldName) return;
  FFieldName = value;
  SetCaption(value);
}

QString TElementTranslatorRecord::GetString(const TElementInfo& info) const {
  const TKxRecordField* field = FRecordInfo ? FRecordInfo->FindField(FFieldName) : nullptr;
  // The formatting below dereferences both without a check; a field found also proves that the
  // description is there.
  if (!field || !info.pElement) return {};
  return RecordFieldCellText(*FRecordInfo, *field, static_cast<const uint8_t*>(info.pElement));
}
