// SPDX-License-Identifier: GPL-3.0-or-later
// SSE4.2 deinterleaving of 2 to 4 channels with byte shuffles; one block
// gives every channel one 16-byte output vector.
#include <immintrin.h>

#include <array>

#include "deinterleave_levels.h"

namespace korvex::m {
namespace {

using Mask = std::array<uint8_t, 16>;

// Byte j of a channel's output vector sits at this byte of the block.
constexpr int block_byte(int N, int width, int channel, int j) {
  return ((j / width) * N + channel) * width + j % width;
}

// 3 channels: per channel and input vector, where each output byte comes from
// in that input vector, or 0x80 (a zero byte) when it lies in another one.
template <int N, int width>
constexpr auto make_gather_masks() {
  std::array<std::array<Mask, N>, N> masks{};
  for (int c = 0; c < N; ++c) {
    for (int v = 0; v < N; ++v) {
      for (int j = 0; j < 16; ++j) {
        const int from = block_byte(N, width, c, j);
        masks[c][v][j] = from / 16 == v ? static_cast<uint8_t>(from % 16) : 0x80;
      }
    }
  }
  return masks;
}

// 2 and 4 channels: one mask gathers each channel's bytes of an input vector
// into lane c (16/N bytes wide); a transpose of the lanes then finishes.
template <int N, int width>
constexpr Mask make_group_mask() {
  Mask mask{};
  constexpr int lane = 16 / N;
  for (int j = 0; j < 16; ++j) mask[j] = static_cast<uint8_t>(block_byte(N, width, j / lane, j % lane));
  return mask;
}

inline __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

inline void store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

template <class T, int N>
void split_block_by_gather(const T* block, T* const* channels, int64_t k) {
  static constexpr auto kMasks = make_gather_masks<N, sizeof(T)>();
  __m128i in[N];
  for (int v = 0; v < N; ++v) in[v] = load(block + v * 16 / sizeof(T));
  for (int c = 0; c < N; ++c) {
    __m128i out = _mm_shuffle_epi8(in[0], load(kMasks[c][0].data()));
    for (int v = 1; v < N; ++v) out = _mm_or_si128(out, _mm_shuffle_epi8(in[v], load(kMasks[c][v].data())));
    store(channels[c] + k, out);
  }
}

template <class T, int N>
void split_block_by_transpose(const T* block, T* const* channels, int64_t k, __m128i group) {
  constexpr int step = 16 / sizeof(T);
  __m128i s[N];
  for (int v = 0; v < N; ++v) s[v] = _mm_shuffle_epi8(load(block + v * step), group);
  if constexpr (N == 2) {
    store(channels[0] + k, _mm_unpacklo_epi64(s[0], s[1]));
    store(channels[1] + k, _mm_unpackhi_epi64(s[0], s[1]));
  } else {
    const __m128i t0 = _mm_unpacklo_epi32(s[0], s[1]);
    const __m128i t1 = _mm_unpacklo_epi32(s[2], s[3]);
    const __m128i t2 = _mm_unpackhi_epi32(s[0], s[1]);
    const __m128i t3 = _mm_unpackhi_epi32(s[2], s[3]);
    store(channels[0] + k, _mm_unpacklo_epi64(t0, t1));
    store(channels[1] + k, _mm_unpackhi_epi64(t0, t1));
    store(channels[2] + k, _mm_unpacklo_epi64(t2, t3));
    store(channels[3] + k, _mm_unpackhi_epi64(t2, t3));
  }
}

}  // namespace

template <class T, int N>
int64_t deinterleave_sse42(const T* src, int64_t frames, T* const* channels) {
  constexpr int64_t block_frames = 16 / sizeof(T);
  int64_t k = 0;
  if constexpr (N == 3) {
    for (; k + block_frames <= frames; k += block_frames) {
      split_block_by_gather<T, N>(src + k * N, channels, k);
    }
  } else {
    static constexpr Mask kGroup = make_group_mask<N, sizeof(T)>();
    const __m128i group = load(kGroup.data());
    for (; k + block_frames <= frames; k += block_frames) {
      split_block_by_transpose<T, N>(src + k * N, channels, k, group);
    }
  }
  return k;
}

template int64_t deinterleave_sse42<uint8_t, 2>(const uint8_t*, int64_t, uint8_t* const*);
template int64_t deinterleave_sse42<uint8_t, 3>(const uint8_t*, int64_t, uint8_t* const*);
template int64_t deinterleave_sse42<uint8_t, 4>(const uint8_t*, int64_t, uint8_t* const*);
template int64_t deinterleave_sse42<uint16_t, 2>(const uint16_t*, int64_t, uint16_t* const*);
template int64_t deinterleave_sse42<uint16_t, 3>(const uint16_t*, int64_t, uint16_t* const*);
template int64_t deinterleave_sse42<uint16_t, 4>(const uint16_t*, int64_t, uint16_t* const*);

}  // namespace korvex::m
