// Processor-level forms of the fixed-layout deinterleaving. Each splits whole
// blocks of frames and returns how many frames it wrote; the caller finishes
// the rest of the stream, partial frame included, with the generic steps.
#pragma once

#include <cstdint>

namespace korvex::m {

// Streams far larger than the caches are written around them with streaming
// stores: a normal store first reads each destination line, a third more
// memory traffic. Such stores need 16-byte aligned destinations.
inline constexpr int64_t kStreamingBytes = int64_t{8} << 20;

template <class T, int N>
int64_t deinterleave_sse42(const T* src, int64_t frames, T* const* channels);

int64_t deinterleave2_u8_avx2(const uint8_t* src, int64_t frames, uint8_t* const* channels);

}  // namespace korvex::m
