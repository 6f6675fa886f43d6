// SPDX-License-Identifier: GPL-3.0-or-later
// The writer of KXISS payloads: little-endian, no padding, the encodings the
// reader expects.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "api/version.h"

namespace korvex::hw {

// Builds a payload strictly in call order and stores no type marks, so the reader has to make the
// matching reads in the same order.
class DataPacker {
 public:
  void writeU8(uint8_t v) { put(v, 1); }
  // Signed values pass through the unsigned type of their own width, which keeps the two's
  // complement bits: -2 becomes 0xFE.
  void writeI8(int8_t v) { put(uint8_t(v), 1); }
  void writeBool(bool v) { put(v ? 1 : 0, 1); }
  void writeU16(uint16_t v) { put(v, 2); }
  void writeI16(int16_t v) { put(uint16_t(v), 2); }
  void writeU32(uint32_t v) { put(v, 4); }
  void writeI32(int32_t v) { put(uint32_t(v), 4); }
  void writeU64(uint64_t v) { put(v, 8); }
  void writeI64(int64_t v) { put(uint64_t(v), 8); }
  void writeF64(double v);
  void writeString(std::string_view text);
  void writeBytes(const void* data, uint32_t size);
  void writeNested(const DataPacker& block);
  void writeVectorU64(const std::vector<uint64_t>& values);
  void writeVectorF64(const std::vector<double>& values);
  void writeBitVector(const std::vector<bool>& bits);
  void writeVersion(const Version& version, bool withExtra);
  void writeIdentifier(const std::array<uint8_t, 16>& id);

  // Refers to the live buffer: a later write may reallocate it and invalidate pointers into it.
  const std::vector<uint8_t>& data() const { return bytes_; }

 private:
  // Appends the low `width` bytes of value; width must not exceed 8, as a shift by 64 bits is
  // undefined.
  void put(uint64_t value, int width);

  std::vector<uint8_t> bytes_;
};

}  // namespace korvex::hw
