// SPDX-License-Identifier: GPL-3.0-or-later
// Expected KXISS payloads written out field by field, independent of the
// packer under test: little-endian, no padding.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace korvex::hw::test {

class WireBytes {
 public:
  WireBytes& u8(uint8_t v) { return put(v, 1); }
  WireBytes& u16(uint16_t v) { return put(v, 2); }
  WireBytes& u32(uint32_t v) { return put(v, 4); }
  WireBytes& u64(uint64_t v) { return put(v, 8); }
  WireBytes& f64(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    return put(bits, 8);
  }
  // Bit count, then the bits, the first in the top bit of the first byte.
  WireBytes& bits(std::initializer_list<bool> values) {
    u32(uint32_t(values.size()));
    std::vector<uint8_t> packed((values.size() + 7) / 8, 0);
    std::size_t i = 0;
    for (const bool bit : values) {
      if (bit) packed[i / 8] |= uint8_t(0x80 >> (i % 8));
      ++i;
    }
    bytes_.insert(bytes_.end(), packed.begin(), packed.end());
    return *this;
  }
  WireBytes& raw(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // A block: 32-bit length, then the bytes.
  WireBytes& block(const std::vector<uint8_t>& bytes) { return u32(uint32_t(bytes.size())).raw(bytes); }
  WireBytes& f64s(const std::vector<double>& values) {
    u32(uint32_t(values.size()));
    for (const double v : values) f64(v);
    return *this;
  }
  operator std::vector<uint8_t>() const { return bytes_; }

 private:
  WireBytes& put(uint64_t v, int width) {
    for (int i = 0; i < width; ++i) bytes_.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace korvex::hw::test
