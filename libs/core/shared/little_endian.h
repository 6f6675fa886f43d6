// SPDX-License-Identifier: GPL-3.0-or-later
// Unsigned integers stored least significant byte first, as the instruments' blocks, chunk files
// and network frames store them. Shared, header only, by every korvex library: the libraries
// reach each other only through their exported functions, so each compiles its own copy of this
// reader rather than calling across a library boundary for a few bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace korvex {

// The first `count` bytes at `bytes`, the first of them the least significant; count is at most
// sizeof(T).
template <typename T>
constexpr T readLittleEndian(const uint8_t* bytes, size_t count = sizeof(T)) {
  static_assert(std::is_unsigned_v<T>, "bytes read as an unsigned value");
  T value = 0;
  for (size_t i = 0; i < count; ++i) value = T(value | T(T(bytes[i]) << (8 * i)));
  return value;
}

constexpr uint16_t readLe16(const uint8_t* bytes) { return readLittleEndian<uint16_t>(bytes); }
constexpr uint32_t readLe32(const uint8_t* bytes) { return readLittleEndian<uint32_t>(bytes); }

}  // namespace korvex
