// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting interleaved channel streams, and the general strided copy.
#include <cstring>

#include "deinterleave_levels.h"
#include "frame.h"
#include "libkorvex-m.h"

namespace korvex::m {
namespace {

// The reference form; also finishes what the vector forms leave over.
template <class T, int N>
void deinterleave_generic(const T* src, int64_t total, T* const* channels) {
  // For total = 11 and N = 3 there are 3 whole frames and rest = 2.
  const int64_t frames = total / N;
  const int64_t rest = total % N;
  for (int64_t k = 0; k < frames; ++k) {
    for (int c = 0; c < N; ++c) channels[c][k] = src[k * N + c];
  }
  // The partial frame goes to the first channels: with 11 samples over 3 channels, channels 0 and
  // 1 get a fourth sample and channel 2 is not touched.
  for (int64_t c = 0; c < rest; ++c) channels[c][frames] = src[frames * N + c];
}

// Returns how many leading frames a vector form has written, so the caller knows where to resume.
// Both tests are made at run time, the wider form first.
template <class T, int N>
int64_t vector_frames(const T* src, int64_t frames, T* const* channels) {
  // Once AVX2 is taken, its leftovers go straight to the generic form, not to SSE4.2: of 50 frames
  // it writes 32 and leaves 18.
  if constexpr (sizeof(T) == 1 && N == 2) {
    if (level_avx2()) return deinterleave2_u8_avx2(src, frames, channels);
  }
  // The compile-time test keeps 5 and 6 channels from referring to an SSE4.2 form that is not
  // instantiated for them.
  if constexpr (N <= 4) {
    if (level_sse42()) return deinterleave_sse42<T, N>(src, frames, channels);
  }
  // Zero frames done leaves the whole stream to the generic form.
  return 0;
}

template <class T, int N>
int32_t deinterleave(const T* src, int32_t total, T* const (&channels)[N]) {
  // An empty or negative total succeeds before any pointer is looked at, so null arguments are
  // accepted here.
  if (total <= 0) return kSuccess;
  // Only the channels that receive a sample are written, so only they must exist.
  const int64_t receiving = total < N ? total : N;
  if (src == nullptr) return kNullptr;
  // All pointer checks come before the first write, so a kNullptr result leaves every channel
  // unchanged.
  for (int64_t c = 0; c < receiving; ++c) {
    if (channels[c] == nullptr) return kNullptr;
  }
  // The vector forms store to all N channels. A channel can be null here only if total < N, and
  // then total / N is 0 and no block runs.
  const int64_t done = vector_frames<T, N>(src, total / N, channels);
  T* rest[N];
  // An unused channel may be null and stays null instead of being offset.
  for (int c = 0; c < N; ++c) rest[c] = channels[c] == nullptr ? nullptr : channels[c] + done;
  // The remainder is counted in samples so that it keeps the partial frame. For 101 u8 samples in
  // 2 channels, AVX2 writes 32 frames and 37 samples are left: 18 frames and one sample for
  // channel 0.
  deinterleave_generic<T, N>(src + done * N, total - done * N, rest);
  return kSuccess;
}

// With the size known at compile time, the compiler can turn each memcpy into a plain load and
// store.
template <uint64_t size>
void copy_strided(const unsigned char* src, uint64_t step, uint64_t count, unsigned char* dst) {
  for (uint64_t k = 0; k < count; ++k, src += step, dst += size) std::memcpy(dst, src, size);
}

// Sends the common element widths to the fixed-size form; other sizes, such as 3 or 16, use memcpy
// with a run-time length.
void copy_strided(const unsigned char* src, uint64_t step, uint64_t count, uint64_t size, unsigned char* dst) {
  switch (size) {
    case 1: return copy_strided<1>(src, step, count, dst);
    case 2: return copy_strided<2>(src, step, count, dst);
    case 4: return copy_strided<4>(src, step, count, dst);
    case 8: return copy_strided<8>(src, step, count, dst);
    default:
      for (uint64_t k = 0; k < count; ++k, src += step, dst += size) std::memcpy(dst, src, size);
  }
}

}  // namespace
}  // namespace korvex::m

using namespace korvex::m;

extern "C" {

// `first` and `stride` count elements of `size` bytes, not bytes. With first = 1, stride = 3,
// count = 4 and size = 2, elements 1, 4, 7 and 10 are read from byte offsets 2, 8, 14 and 20, and
// 8 bytes are written.
KORVEX_EXPORT int32_t korvex_m_deinterleave(const void* src, uint64_t first, uint64_t stride, uint64_t count,
                                            uint64_t size, void* dst) {
  if (count == 0 || size == 0) return kSuccess;
  if (src == nullptr || dst == nullptr) return kNullptr;
  // Offsets that do not fit in 64 bits cannot address a real buffer. The
  // stride only moves the source after the first element, so a single
  // element is copied whatever the stride.
  uint64_t last = 0, last_byte = 0, step = 0, bytes = 0;
  // `last` is the index of the final element read and `last_byte` the offset just past it. In the
  // example above they are 10 and 22. For count = 1 the step product is skipped and `step` stays
  // 0.
  if (__builtin_mul_overflow(count - 1, stride, &last) || __builtin_add_overflow(last, first, &last) ||
      __builtin_mul_overflow(last, size, &last_byte) || __builtin_add_overflow(last_byte, size, &last_byte) ||
      (count > 1 && __builtin_mul_overflow(stride, size, &step)) || __builtin_mul_overflow(count, size, &bytes)) {
    return kErrorDataLength;
  }
  const auto* from = static_cast<const unsigned char*>(src) + first * size;
  auto* to = static_cast<unsigned char*>(dst);
  // A stride of 1 means the elements are contiguous, so one memcpy does it all. The buffers must
  // not overlap in either branch.
  if (step == size) {
    std::memcpy(to, from, bytes);
  } else {
    // A step of 0 also arrives here: a single element is copied once, and a stride of 0 repeats
    // the first element `count` times.
    copy_strided(from, step, count, size, to);
  }
  return kSuccess;
}

// In this family `total` counts samples across all channels, not frames per channel.
KORVEX_EXPORT int32_t korvex_m_deinterleave2_u8(const uint8_t* src, int32_t total, uint8_t* ch0, uint8_t* ch1) {
  return deinterleave<uint8_t, 2>(src, total, {ch0, ch1});
}
KORVEX_EXPORT int32_t korvex_m_deinterleave3_u8(const uint8_t* src, int32_t total, uint8_t* ch0, uint8_t* ch1,
                                                uint8_t* ch2) {
  return deinterleave<uint8_t, 3>(src, total, {ch0, ch1, ch2});
}
KORVEX_EXPORT int32_t korvex_m_deinterleave4_u8(const uint8_t* src, int32_t total, uint8_t* ch0, uint8_t* ch1,
                                                uint8_t* ch2, uint8_t* ch3) {
  return deinterleave<uint8_t, 4>(src, total, {ch0, ch1, ch2, ch3});
}
// Five and six channels have no vector form, so the generic loop handles the whole stream.
KORVEX_EXPORT int32_t korvex_m_deinterleave5_u8(const uint8_t* src, int32_t total, uint8_t* ch0, uint8_t* ch1,
                                                uint8_t* ch2, uint8_t* ch3, uint8_t* ch4) {
  return deinterleave<uint8_t, 5>(src, total, {ch0, ch1, ch2, ch3, ch4});
}
KORVEX_EXPORT int32_t korvex_m_deinterleave6_u8(const uint8_t* src, int32_t total, uint8_t* ch0, uint8_t* ch1,
                                                uint8_t* ch2, uint8_t* ch3, uint8_t* ch4, uint8_t* ch5) {
  return deinterleave<uint8_t, 6>(src, total, {ch0, ch1, ch2, ch3, ch4, ch5});
}
// The AVX2 form takes u8 alone; two u16 channels use SSE4.2 at most.
KORVEX_EXPORT int32_t korvex_m_deinterleave2_u16(const uint16_t* src, int32_t total, uint16_t* ch0, uint16_t* ch1) {
  return deinterleave<uint16_t, 2>(src, total, {ch0, ch1});
}
KORVEX_EXPORT int32_t korvex_m_deinterleave3_u16(const uint16_t* src, int32_t total, uint16_t* ch0, uint16_t* ch1,
                                                 uint16_t* ch2) {
  return deinterleave<uint16_t, 3>(src, total, {ch0, ch1, ch2});
}
KORVEX_EXPORT int32_t korvex_m_deinterleave4_u16(const uint16_t* src, int32_t total, uint16_t* ch0, uint16_t* ch1,
                                                 uint16_t* ch2, uint16_t* ch3) {
  return deinterleave<uint16_t, 4>(src, total, {ch0, ch1, ch2, ch3});
}
KORVEX_EXPORT int32_t korvex_m_deinterleave5_u16(const uint16_t* src, int32_t total, uint16_t* ch0, uint16_t* ch1,
                                                 uint16_t* ch2, uint16_t* ch3, uint16_t* ch4) {
  return deinterleave<uint16_t, 5>(src, total, {ch0, ch1, ch2, ch3, ch4});
}
KORVEX_EXPORT int32_t korvex_m_deinterleave6_u16(const uint16_t* src, int32_t total, uint16_t* ch0, uint16_t* ch1,
                                                 uint16_t* ch2, uint16_t* ch3, uint16_t* ch4, uint16_t* ch5) {
  return deinterleave<uint16_t, 6>(src, total, {ch0, ch1, ch2, ch3, ch4, ch5});
}

}  // extern "C"
