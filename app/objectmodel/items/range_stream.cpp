/*
 * Writes a range as two floating-point values, low end first, and reads it back. Each value is a
 * type byte followed by its little-endian payload. The writer uses the 80-bit form alone, while
 * the reader also takes narrower floats and integers, so the two sides are not symmetric.
 */
#include "objectmodel/items/range_stream.h"

#include "core/objects/exception.h"
#include "objectmodel/items/range_variant.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Value-type bytes of the component stream.
enum : uint8_t { vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaSingle = 15, vaInt64 = 19, vaDouble = 21 };

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;

// The 80-bit extended form (64-bit mantissa with explicit integer bit, 15-bit exponent), little
// endian. Every double is exactly representable there.
void DoubleToExtended(double x, uint8_t out[10]) {
  uint64_t mantissa = 0;
  uint16_t exponent = 0;
  const bool negative = std::signbit(x);
  if (std::isnan(x)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(x)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (x != 0) {
    // For 1.0, frexp gives 0.5 and e = 1, so the mantissa is 2^63 (just the integer bit) and the
    // exponent 16383. Subnormal doubles come out normalized too, as the wider exponent has room
    // for them.
    int e = 0;
    const double m = std::frexp(std::fabs(x), &e);  // m in [0.5, 1)
    mantissa = uint64_t(std::ldexp(m, 64));         // exact: 53 significant bits
    exponent = uint16_t(e - 1 + kExtendedBias);
  }
  // Set last and apart from the value, so that -0.0 keeps its sign.
  if (negative) exponent |= 0x8000;
  for (int i = 0; i < 8; ++i) out[i] = uint8_t(mantissa >> (8 * i));
  out[8] = uint8_t(exponent);
  out[9] = uint8_t(exponent >> 8);
}

double ExtendedToDouble(const uint8_t in[10]) {
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= uint64_t(in[i]) << (8 * i);
  const uint16_t signExp = uint16_t(in[8] | (in[9] << 8));
  const bool negative = signExp & 0x8000;
  const int exponent = signExp & 0x7FFF;
  double x = 0;
  // The shift drops the explicit integer bit; what remains is zero for infinity and nonzero for
  // NaN.
  if (exponent == 0x7FFF)
    x = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  else if (mantissa != 0)
    x = std::ldexp(double(mantissa), exponent - kExtendedBias - 63);  // rounds to the nearest double
  return negative ? -x : x;
}

// A short read raises, so callers never work on partly filled bytes.
void ReadExactly(QIODevice& stream, void* data, qint64 size) {
  if (stream.read(static_cast<char*>(data), size) != size) throw EConvertError(QStringLiteral("Stream read error"));
}

template <class T>
T ReadLittleEndian(QIODevice& stream) {
  uint8_t bytes[sizeof(T)];
  ReadExactly(stream, bytes, sizeof(T));
  // Gathering the bits unsigned and copying them keeps signs and float patterns: the byte 0xFF
  // read as int8_t gives -1.
  uint64_t bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits |= uint64_t(bytes[i]) << (8 * i);
  T value;
  std::memcpy(&value, &bits, sizeof(T));  // the low bytes on a little-endian host
  return value;
}

double ReadFloat(QIODevice& stream) {
  uint8_t type = 0;
  ReadExactly(stream, &type, 1);
  switch (type) {
    case vaExtended: {
      uint8_t bytes[10];
      ReadExactly(stream, bytes, 10);
      return ExtendedToDouble(bytes);
    }
    case vaDouble: return ReadLittleEndian<double>(stream);
    case vaSingle: return ReadLittleEndian<float>(stream);
    case vaInt8: return ReadLittleEndian<int8_t>(stream);
    case vaInt16: return ReadLittleEndian<int16_t>(stream);
    case vaInt32: return ReadLittleEndian<int32_t>(stream);
    // Integers beyond 2^53 may be rounded here.
    case vaInt64: return double(ReadLittleEndian<int64_t>(stream));
    default: throw EConvertError(QStringLiteral("Invalid property value"));
  }
}

void WriteFloat(QIODevice& stream, double x) {
  uint8_t bytes[11];
  bytes[0] = vaExtended;
  DoubleToExtended(x, bytes + 1);
  stream.write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

}  // namespace

void VarRangeStreamOut(const QVariant& source, QIODevice& stream) {
  const TRangeData range = VarAsRange(source);
  WriteFloat(stream, range.Low());
  WriteFloat(stream, range.High());
}

void VarRangeStreamIn(QVariant& dest, QIODevice& stream) {
  // Separate statements fix the order, which constructor arguments would leave open. Both ends are
  // read before dest is touched, so a failed read leaves it unchanged.
  const double low = ReadFloat(stream);
  const double high = ReadFloat(stream);
  VarRangeCreateFromData(dest, TRangeData(low, high));
}
