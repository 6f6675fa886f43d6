// SPDX-License-Identifier: GPL-3.0-or-later
// Shape checks and writers shared by the service-request handlers.
#pragma once

#include <cstdint>
#include <cstring>

namespace korvex::hw::io {

// A non-null pointer with size 0 does not count as absent.
inline bool inputAbsent(const void* input, uint32_t inputSize) { return input == nullptr && inputSize == 0; }
inline bool inputExactly(const void* input, uint32_t inputSize, uint32_t size) {
  return input != nullptr && inputSize == size;
}
// Tests the size pointer itself, not the size it points to.
inline bool outputNone(const void* output, const uint32_t* outputSize) {
  return output == nullptr && outputSize == nullptr;
}
// A null output passes only for size 0, and the size pointer is needed even then.
inline bool outputAtLeast(const void* output, const uint32_t* outputSize, uint32_t size) {
  return outputSize != nullptr && *outputSize >= size && (output != nullptr || size == 0);
}
inline bool outputExactly(const void* output, const uint32_t* outputSize, uint32_t size) {
  return output != nullptr && outputSize != nullptr && *outputSize == size;
}

// Copies value to output and reports its size.
template <typename T>
void write(void* output, uint32_t* outputSize, T value) {
  // memcpy puts no alignment demand on output. T alone fixes the byte count and nothing is checked
  // here, so the shape check must come first.
  std::memcpy(output, &value, sizeof(T));
  *outputSize = sizeof(T);
}

inline uint8_t readByte(const void* input) { return *static_cast<const uint8_t*>(input); }

}  // namespace korvex::hw::io
