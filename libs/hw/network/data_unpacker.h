// SPDX-License-Identifier: GPL-3.0-or-later
// The bounds-checked reader of KXISS payloads. Every read first checks that
// its bytes are there (for counted elements: the count, then the whole
// content) and throws std::out_of_range "DataUnpacker: Out of range"
// otherwise, so nothing is allocated for a count the payload cannot hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "api/version.h"

namespace korvex::hw {

class DataUnpacker {
 public:
  DataUnpacker(const void* data, std::size_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(data == nullptr ? 0 : size) {}

  // Throws unless n more bytes are there; reads nothing.
  void require(std::size_t n) const;
  std::size_t remaining() const { return size_ - position_; }

  uint8_t readU8() { return read<uint8_t>(); }
  int8_t readI8() { return read<int8_t>(); }
  bool readBool() { return read<uint8_t>() != 0; }
  uint16_t readU16() { return read<uint16_t>(); }
  int16_t readI16() { return read<int16_t>(); }
  uint32_t readU32() { return read<uint32_t>(); }
  int32_t readI32() { return read<int32_t>(); }
  uint64_t readU64() { return read<uint64_t>(); }
  int64_t readI64() { return read<int64_t>(); }
  double readF64();

  std::string readString();
  // Views stay valid while the payload lives; an empty one has a null pointer.
  std::string_view viewString();
  std::vector<uint8_t> readBytes();
  std::span<const uint8_t> viewBytes();
  // The next n bytes, without a count in front.
  std::span<const uint8_t> viewRaw(std::size_t n) { return {take(n), n}; }
  // A reader bounded to the block; this reader then stands behind all of it.
  DataUnpacker readNested();
  std::vector<uint64_t> readVectorU64();
  std::vector<double> readVectorF64();
  std::vector<bool> readBitVector();
  Version readVersion(bool withExtra);
  std::array<uint8_t, 16> readIdentifier();

 private:
  template <typename T>
  T read();
  // The next n bytes, after the bounds check.
  const uint8_t* take(std::size_t n);
  std::span<const uint8_t> takeCounted(std::size_t elementSize);

  const uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

template <typename T>
T DataUnpacker::read() {
  const uint8_t* at = take(sizeof(T));
  std::make_unsigned_t<T> value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= std::make_unsigned_t<T>(at[i]) << (8 * i);
  return static_cast<T>(value);
}

}  // namespace korvex::hw
