/*
 * Converts typed values to their stored bytes and back through stateless structs that share one
 * static interface, so that template code can work with any family through the aliases at the end.
 * Numbers and booleans occupy the size of their stored type, and decoding them reads that many
 * bytes without checking the array's length; the caller has to supply them. The string codecs take
 * their length from the array instead, and no terminator is stored.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stored forms of typed attribute values, one codec per value family.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace iffcodec {

// Fixed-size families: Size bytes, little-endian.
template <typename Stored, typename Value>
struct Fixed {
  using Type = Value;
  // False where the type fixes the number of bytes, true in the string codecs, where the whole
  // array is the value.
  static constexpr bool kWhole = false;
  static constexpr uint32_t Size(const Value&) { return sizeof(Stored); }
  static QByteArray Encode(const Value& v) {
    QByteArray raw(sizeof(Stored), Qt::Uninitialized);
    // The cast to Stored comes first, so the width written is that of the stored type: the UInt16
    // value 0x0102 becomes the bytes 02 01.
    qToLittleEndian(static_cast<Stored>(v), raw.data());
    return raw;
  }
  static Value Decode(const QByteArray& raw) { return static_cast<Value>(qFromLittleEndian<Stored>(raw.constData())); }
  static bool Equal(const Value& a, const Value& b) { return a == b; }
};

// Booleans: all bits set for true, any nonzero reads as true, compared by truth.
template <typename Stored>
struct Boolean {
  using Type = bool;
  static constexpr bool kWhole = false;
  static constexpr uint32_t Size(const bool&) { return sizeof(Stored); }
  static QByteArray Encode(const bool& v) { return QByteArray(sizeof(Stored), v ? '\xFF' : '\0'); }
  static bool Decode(const QByteArray& raw) {
    // Looks at each stored byte, so a Bool16 of 01 00 or 00 01 reads as true although Encode
    // writes FF FF.
    return std::any_of(raw.begin(), raw.begin() + sizeof(Stored), [](char c) { return c != 0; });
  }
  static bool Equal(const bool& a, const bool& b) { return a == b; }
};

template <typename F>
struct Float {
  using Type = F;
  static constexpr bool kWhole = false;
  static constexpr uint32_t Size(const F&) { return sizeof(F); }
  static QByteArray Encode(const F& v) {
    QByteArray raw(sizeof(F), Qt::Uninitialized);
    qToLittleEndian(v, raw.data());
    return raw;
  }
  static F Decode(const QByteArray& raw) { return qFromLittleEndian<F>(raw.constData()); }
  // Zero and negative zero count as equal, although their stored bytes differ.
  static bool Equal(const F& a, const F& b) { return a == b; }  // a NaN is never equal
};

// Passes the bytes through unchanged; no text encoding is applied in either direction.
struct Ansi {
  using Type = QByteArray;
  static constexpr bool kWhole = true;
  static uint32_t Size(const QByteArray& v) { return static_cast<uint32_t>(v.size()); }
  static QByteArray Encode(const QByteArray& v) { return v; }
  static QByteArray Decode(const QByteArray& raw) { return raw; }
  static bool Equal(const QByteArray& a, const QByteArray& b) { return a == b; }
};

// Little-endian UTF-16, two bytes for each code unit: seven letters take 14 bytes.
struct Wide {
  using Type = QString;
  static constexpr bool kWhole = true;
  static uint32_t Size(const QString& v) { return static_cast<uint32_t>(v.size() * 2); }
  static QByteArray Encode(const QString& v) {
    QByteArray raw(v.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(v.utf16(), v.size(), raw.data());
    return raw;
  }
  static QString Decode(const QByteArray& raw) {
    // An odd last byte is dropped: 5 bytes give 2 code units.
    QString text(raw.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(raw.constData(), raw.size() / 2, text.data());
    return text;
  }
  static bool Equal(const QString& a, const QString& b) { return a == b; }
};

using Bool8 = Boolean<uint8_t>;
using Bool16 = Boolean<uint16_t>;
using Bool32 = Boolean<uint32_t>;
using Int8 = Fixed<int8_t, int8_t>;
using Int16 = Fixed<int16_t, int16_t>;
using Int32 = Fixed<int32_t, int32_t>;
using Int64 = Fixed<int64_t, int64_t>;
using UInt8 = Fixed<uint8_t, uint8_t>;
using UInt16 = Fixed<uint16_t, uint16_t>;
using UInt32 = Fixed<uint32_t, uint32_t>;
using UInt64 = Fixed<uint64_t, uint64_t>;
using Float32 = Float<float>;
using Float64 = Float<double>;
using AnsiString = Ansi;
using WideString = Wide;

}  // namespace iffcodec
