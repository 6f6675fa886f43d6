/*
 * Turns a record's description into published properties whose getters ask recordOf for the
 * object's present record, so one class serves many objects and no record is held here. The
 * lambdas keep references to the field or record description, which must therefore outlive the
 * class. Signed integers and array interfaces are read through a QVariant; the other kinds use a
 * TLuaDirectGetter.
 */
#include "buselements/lua/record_field_builder.h"

#include "arrays/array_interfaces.h"
#include "arrays/bus_flags.h"
#include "arrays/element_types.h"

#include <algorithm>
#include <cstring>

namespace {

using TRecordOf = const void* (*)(const TPublishedObject&);

template <class T>
T Load(const void* record, const TKxRecordField& field) {
  T value;
  // Copied bytewise, so the field's offset need not suit T's alignment. The size of T decides how
  // much is read, not field.width, so the caller must choose T by the field's kind.
  std::memcpy(&value, static_cast<const char*>(record) + field.offset, sizeof value);
  return value;
}

PTypeInfo UnsignedKind(const TKxRecordField& field) {
  return field.width == 1 ? TypeInfoByte() : field.width == 2 ? TypeInfoWord() : TypeInfoCardinal();
}

QByteArray ArrayBytes(IInterface* field) {
  const auto bytes = TypedArray<uint8_t>(QueryAs<IArrayNew>(field));
  QByteArray result;
  if (!bytes) return result;
  // GetHigh is included: bounds 0 and 3 give four bytes, and a high bound below the low one gives
  // none.
  for (int64_t i = bytes->GetLow(); i <= bytes->GetHigh(); ++i) result.append(char(bytes->GetItem(i)));
  return result;
}

}  // namespace

void PublishRecordField(TPublishedClass& cls, const TKxRecordInfo& record, const TKxRecordField& field,
                        TRecordOf recordOf) {
  const QString name = field.PublicName();
  const auto direct = [&](PTypeInfo kind, auto read) {
    cls.AddProperty({name, kind, TLuaDirectGetter(recordOf, std::move(read)), {}});
  };
  const auto variant = [&](PTypeInfo kind, auto read) {
    cls.AddProperty({name, kind, [read, recordOf](const TPublishedObject& o) { return read(recordOf(o)); }, {}});
  };
  switch (field.kind) {
    case TKxFieldKind::UInt8:
    case TKxFieldKind::UInt16:
    case TKxFieldKind::UInt32:
      return cls.AddProperty({name, UnsignedKind(field), TLuaDirectGetter(recordOf, field), {}});
    case TKxFieldKind::VariantBool:
      // Without a record the value is tsUndefined, not false. Any nonzero value counts as true, so
      // 1 and 0xFFFF read alike.
      return direct(TypeInfoTriState(), TLuaDirectGetter::TTriStateRead([&field](const void* r) {
                      return r ? (field.UnsignedValue(r) ? tsTrue : tsFalse) : tsUndefined;
                    }));
    case TKxFieldKind::Float32:
      return direct(TypeInfoSingle(), TLuaDirectGetter::TFloatRead(
                                          [&field](const void* r) { return r ? double(Load<float>(r, field)) : 0.0; }));
    case TKxFieldKind::Float64:
      return direct(TypeInfoDouble(),
                    TLuaDirectGetter::TFloatRead([&field](const void* r) { return r ? Load<double>(r, field) : 0.0; }));
    case TKxFieldKind::Int32:
      return variant(TypeInfoInteger(),
                     [&field](const void* r) { return QVariant(r ? Load<int32_t>(r, field) : int32_t(0)); });
    case TKxFieldKind::Int64:
      return variant(TypeInfoInt64(), [&field](const void* r) { return QVariant(r ? Load<qint64>(r, field) : 0); });
    case TKxFieldKind::ByteArray8:
      // The counting field is looked up once, while publishing, and not at each read; a field that
      // names none passes null.
      return cls.AddProperty(
          {name,
           TypeInfoByteString(),
           TLuaDirectGetter(recordOf, field,
                            field.countedBy ? record.FindField(QLatin1String(field.countedBy)) : nullptr),
           {}});
    case TKxFieldKind::Interface:
      return variant(TypeInfoByteString(), [&field](const void* r) {
        return QVariant(r ? ArrayBytes(Load<IInterface*>(r, field)) : QByteArray());
      });
  }
}

void PublishRecordFlags(TPublishedClass& cls, const TKxRecordInfo& record, TRecordOf recordOf) {
  if (!record.Flags()) return;
  for (const TBusFlagName& flag : record.Flags()->Flags) {
    const QString name = QString::fromLatin1(flag.Name);
    const auto& own = cls.OwnProperties();
    // A name the class already has keeps its getter, so a property meant to replace a flag has to
    // be added before this call.
    if (std::ranges::any_of(own, [&](const TPublishedProperty& p) { return p.Name == name; })) continue;
    // Copied, because the getter outlives the loop's reference. It is a mask, not a bit number:
    // with 0x04, a flag word of 0x06 gives tsTrue and 0x03 gives tsFalse.
    const uint32_t bit = flag.Bit;
    cls.AddProperty({name,
                     TypeInfoTriState(),
                     TLuaDirectGetter(recordOf, TLuaDirectGetter::TTriStateRead([&record, bit](const void* r) {
                                        return r ? ((record.FlagWord(r) & bit) ? tsTrue : tsFalse) : tsUndefined;
                                      })),
                     {}});
  }
}
