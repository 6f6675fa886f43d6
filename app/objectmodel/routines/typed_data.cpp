#include "objectmodel/routines/typed_data.h"

#include "core/objects/exception.h"
#include "objectmodel/values/number_format.h"

#include <QString>

#include <bit>
#include <cstring>

namespace {

[[noreturn]] void InvalidData() { throw EConvertError(QStringLiteral("Invalid data")); }
[[noreturn]] void OutOfRange() { throw EConvertError(QStringLiteral("Invalid data, not within data type range")); }

template <typename T>
QByteArray LittleEndian(T value) {
  static_assert(std::endian::native == std::endian::little);
  QByteArray bytes(sizeof(T), '\0');
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

// Digits only: decimal, or hexadecimal after "$" or "0x".
uint64_t ParseMagnitude(const QByteArray& text) {
  const bool hex = text.startsWith('$') || text.startsWith("0x") || text.startsWith("0X");
  const QByteArray digits = text.mid(text.startsWith('$') ? 1 : hex ? 2 : 0);
  if (digits.isEmpty()) InvalidData();
  for (char c : digits)
    if (!(c >= '0' && c <= '9') && !(hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))) InvalidData();
  bool ok = false;
  const uint64_t value = digits.toULongLong(&ok, hex ? 16 : 10);
  if (!ok) InvalidData();
  return value;
}

// The platform's 64-bit integer parser: an optional sign and a magnitude.
int64_t ParseInt64(const QByteArray& text) {
  const QByteArray t = text.trimmed();
  const bool negative = t.startsWith('-');
  const uint64_t magnitude = ParseMagnitude(negative || t.startsWith('+') ? t.mid(1) : t);
  if (negative) {
    if (magnitude > uint64_t(INT64_MAX) + 1) InvalidData();
    return int64_t(0 - magnitude);
  }
  if (magnitude > uint64_t(INT64_MAX)) InvalidData();
  return int64_t(magnitude);
}

uint64_t ParseUInt64(const QByteArray& text) {
  const QByteArray t = text.trimmed();
  return ParseMagnitude(t.startsWith('+') ? t.mid(1) : t);
}

bool ParseBool(const QByteArray& text) {
  bool ok = false;
  const qlonglong number = text.trimmed().toLongLong(&ok);
  if (ok) return number != 0;
  const QByteArray t = text.trimmed().toLower();
  if (t == "true") return true;
  if (t == "false") return false;
  InvalidData();
}

double ParseFloat(const QByteArray& text) {
  double value = 0;
  if (!TryVariantTextToDouble(QString::fromLatin1(text), value)) InvalidData();
  return value;
}

template <typename T>
QByteArray Ranged(int64_t value, int64_t lo, int64_t hi) {
  if (value < lo || value > hi) OutOfRange();
  return LittleEndian(T(value));
}

}  // namespace

int32_t HexDigitValue(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  throw EConvertError(QStringLiteral("Invalid character in data: ") + QString::fromLatin1(&character, 1));
}

QByteArray TypedDataFromString(const QByteArray& typeName, const QByteArray& data) {
  QByteArray type = typeName;
  for (char& c : type)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  if (type == "raw") {
    if (data.size() % 2 != 0) throw EConvertError(QStringLiteral("Invalid data length, must be multiple of 2"));
    QByteArray bytes(data.size() / 2, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
      bytes[i] = char(HexDigitValue(data[2 * i]) * 16 + HexDigitValue(data[2 * i + 1]));
    return bytes;
  }
  if (type == "bool16") return LittleEndian<uint16_t>(ParseBool(data) ? 0xFFFF : 0);
  if (type == "bool32") return LittleEndian<uint32_t>(ParseBool(data) ? 0xFFFFFFFFu : 0);
  if (type == "int8") return Ranged<int8_t>(ParseInt64(data), INT8_MIN, INT8_MAX);
  if (type == "int16") return Ranged<int16_t>(ParseInt64(data), INT16_MIN, INT16_MAX);
  if (type == "int32") return Ranged<int32_t>(ParseInt64(data), INT32_MIN, INT32_MAX);
  if (type == "int64") return LittleEndian(ParseInt64(data));
  if (type == "uint8") return Ranged<uint8_t>(ParseInt64(data), 0, UINT8_MAX);
  if (type == "uint16") return Ranged<uint16_t>(ParseInt64(data), 0, UINT16_MAX);
  if (type == "uint32") return Ranged<uint32_t>(ParseInt64(data), 0, UINT32_MAX);
  if (type == "uint64") return LittleEndian(ParseUInt64(data));
  if (type == "float32") return LittleEndian(float(ParseFloat(data)));
  if (type == "float64") return LittleEndian(ParseFloat(data));
  throw EConvertError(QStringLiteral("Unknown type: ") + QString::fromLatin1(type));
}
