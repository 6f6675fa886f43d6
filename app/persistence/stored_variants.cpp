/*
 * Translates a QVariant into a type code with value chunks, and back. StoredVarType chooses the
 * code; WriteVariantValue writes it and widens the value to one of a few chunk forms;
 * ReadVariantValue goes by the code alone to narrow the value to its former width. A new code
 * therefore needs its place in StoredVarType, in the writer and in the reader. ReadVariantValue
 * also accepts codes that StoredVarType never gives.
 */
#include "persistence/stored_variants.h"

#include <QDateTime>
#include <cmath>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/variant_array.h"
#include "objectmodel/items/range_variant.h"

namespace {

constexpr TFourChars kVTYP{"VTYP"};
constexpr TFourChars kVALL{"VALL"};
constexpr TFourChars kVALH{"VALH"};

// The platform's variant type numbers that the stored form knows.
enum : uint16_t {
  varEmpty = 0,
  varNull = 1,
  varSmallint = 2,
  varInteger = 3,
  varSingle = 4,
  varDouble = 5,
  varCurrency = 6,
  varDate = 7,
  varOleStr = 8,
  varDispatch = 9,
  varBoolean = 11,
  varVariant = 12,
  varUnknown = 13,
  varShortInt = 16,
  varByte = 17,
  varWord = 18,
  varLongWord = 19,
  varInt64 = 20,
  varUInt64 = 21,
  varStrArg = 72,
  varString = 256,
  varRangeStored = 271,
  varArray = 0x2000,
};

// Dates are days since 1899-12-30, the time of day as the fraction.
const QDateTime& DateBase() {
  static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  return base;
}
// 86400000 is the number of milliseconds in a day. Noon UTC on 1900-01-01 lies two and a half days
// after the base and gives 2.5. Instants are compared, so a local time counts by its UTC moment.
double DateToDouble(const QDateTime& dt) { return double(DateBase().msecsTo(dt)) / 86400000.0; }
QDateTime DoubleToDate(double d) {
  // NaN and infinity have no usable integer form and give an invalid date. Rounding to the nearest
  // millisecond, not cutting off, absorbs the small error of a day fraction held as a double. The
  // result is in UTC.
  return std::isfinite(d) ? DateBase().addMSecs(qint64(std::llround(d * 86400000.0))) : QDateTime();
}

uint16_t ElementVarType(QMetaType type) {
  // A default value of the element type is built just to ask for its code. An invalid type stands
  // for elements that are variants themselves.
  return type.isValid() ? StoredVarType(QVariant(type)) : uint16_t(varVariant);
}

}  // namespace

uint16_t StoredVarType(const QVariant& AValue) {
  if (VarIsRange(AValue)) return varRangeStored;
  switch (AValue.typeId()) {
    case QMetaType::UnknownType: return varEmpty;
    case QMetaType::Nullptr: return varNull;
    case QMetaType::Short: return varSmallint;
    case QMetaType::Int: return varInteger;
    case QMetaType::Float: return varSingle;
    case QMetaType::Double: return varDouble;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return varDate;
    case QMetaType::QString: return varOleStr;
    case QMetaType::Bool: return varBoolean;
    case QMetaType::Char:
    case QMetaType::SChar: return varShortInt;
    case QMetaType::UChar: return varByte;
    case QMetaType::UShort: return varWord;
    case QMetaType::UInt: return varLongWord;
    case QMetaType::Long:
    case QMetaType::LongLong: return varInt64;
    case QMetaType::ULong:
    case QMetaType::ULongLong: return varUInt64;
    case QMetaType::QByteArray: return varString;
    default: break;
  }
  // Dispatch is tested before unknown because in COM every dispatch interface is an unknown one as
  // well; the narrower code has to win.
  if (VarIsDispatch(AValue)) return varDispatch;
  if (VarIsUnknown(AValue)) return varUnknown;
  // The array flag is combined with the element code: an array of doubles gives 0x2000 | 5 =
  // 0x2005.
  if (VarIsArray(AValue)) return varArray | ElementVarType(VarArrayRef(AValue).ElementType());
  // An unlisted type is stored as empty, and loading that code sets an empty variant; it does not
  // leave the old value in place.
  return varEmpty;
}

void WriteVariantValue(TIFFStream* AIFF, PChunkItem AChunk, const QVariant& AValue) {
  // The container's type ID and the value chunk inside it share the ID "VALU". The helper is bound
  // to the new container, so the chunks below go into it and not beside it.
  TIFFHelper h(AIFF, AIFF->AddStdChunkIn(AChunk, iffid::RIFF, kVALU));
  const uint16_t code = StoredVarType(AValue);
  h.WriteWord(kVTYP, code);
  switch (code) {
    case varSmallint:
    case varInteger:
    // The signed types up to 32 bits share one 4-byte chunk. The width lives only in "VTYP": a
    // short of -5 is written as a 32-bit -5 and narrowed again on reading.
    case varShortInt: h.WriteLongInt(kVALU, AValue.toInt()); break;
    case varSingle:
    // Widening a float to double is exact, so the reader's narrowing gives the same float back.
    case varDouble: h.WriteDouble(kVALU, AValue.toDouble()); break;
    case varDate: h.WriteDouble(kVALU, DateToDouble(AValue.toDateTime())); break;
    case varOleStr: h.WriteWS(kVALU, AValue.toString()); break;
    // The bytes are taken as UTF-8 text and encoded as UTF-8 again by the reader.
    case varString: h.WriteWS(kVALU, QString::fromUtf8(AValue.toByteArray())); break;
    case varBoolean: h.WriteWordBool(kVALU, AValue.toBool()); break;
    case varByte:
    case varWord:
    case varLongWord: h.WriteDWORD(kVALU, AValue.toUInt()); break;
    case varInt64: h.WriteInt64(kVALU, AValue.toLongLong()); break;
    case varRangeStored:
      // A range has no "VALU" chunk; its two bounds take "VALL" and "VALH" instead.
      h.WriteDouble(kVALL, VarRangeLow(AValue));
      h.WriteDouble(kVALH, VarRangeHigh(AValue));
      break;
    default: break;  // the code alone
  }
}

bool ReadVariantValue(TIFFStream* AIFF, PChunkItem AChunk, QVariant& Value) {
  const PChunkItem container = AIFF->FindStdChunkIn(AChunk, {iffid::RIFF, kVALU}, 1);
  if (!container) return false;
  TIFFHelper h(AIFF, container);
  // A container without "VTYP" reads as varEmpty and so sets an empty variant with a result of
  // true. Only a missing container or a code outside this list answers false.
  switch (h.ReadWord(kVTYP, varEmpty)) {
    case varEmpty: Value = QVariant(); return true;
    // A null pointer variant is not the same as an empty one: StoredVarType gives varNull for it,
    // so null survives another save.
    case varNull: Value = QVariant::fromValue(nullptr); return true;
    case varSmallint: Value = QVariant::fromValue(short(h.ReadLongInt(kVALU, 0))); return true;
    case varInteger: Value = QVariant(h.ReadLongInt(kVALU, 0)); return true;
    // A plain char also comes back as signed char, since both share this code.
    case varShortInt: Value = QVariant::fromValue(static_cast<signed char>(h.ReadLongInt(kVALU, 0))); return true;
    case varSingle: Value = QVariant(float(h.ReadDouble(kVALU, 0))); return true;
    case varDouble:
    // Currency is only read. The value becomes a double, and the next save stores it under
    // varDouble.
    case varCurrency: Value = QVariant(h.ReadDouble(kVALU, 0)); return true;
    case varDate: Value = QVariant(DoubleToDate(h.ReadDouble(kVALU, 0))); return true;
    case varOleStr:
    // Read like varOleStr, and saved as varOleStr the next time.
    case varStrArg: Value = QVariant(h.ReadWS(kVALU, QString())); return true;
    case varString: Value = QVariant(h.ReadWS(kVALU, QString()).toUtf8()); return true;
    // Any non-zero word counts as true.
    case varBoolean: Value = QVariant(h.ReadWord(kVALU, 0) != 0); return true;
    case varByte: Value = QVariant::fromValue(static_cast<unsigned char>(h.ReadDWORD(kVALU, 0))); return true;
    case varWord: Value = QVariant::fromValue(static_cast<unsigned short>(h.ReadDWORD(kVALU, 0))); return true;
    case varLongWord: Value = QVariant(h.ReadDWORD(kVALU, 0)); return true;
    case varInt64: Value = QVariant(qlonglong(h.ReadInt64(kVALU, 0))); return true;
    case varRangeStored: Value = VarRangeCreate(h.ReadDouble(kVALL, 0), h.ReadDouble(kVALH, 0)); return true;
    default: return false;
  }
}
