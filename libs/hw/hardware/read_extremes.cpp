/*
 * Shifts 16-bit samples while finding their extremes, and keeps such results per channel until
 * they are asked for. A result goes in through note() and comes out through take() at most once,
 * and a mutex guards the list against concurrent use.
 */
#include "hardware/read_extremes.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvex::hw {

void ReadExtremesNotes::note(uint16_t channel, const ReadExtremes& extremes) {
  const std::lock_guard lock(mutex_);
  if (notes_.size() <= channel) notes_.resize(size_t{channel} + 1);
  notes_[channel] = extremes;
}

std::optional<ReadExtremes> ReadExtremesNotes::take(uint16_t channel, const void* buffer, uint64_t count) {
  const std::lock_guard lock(mutex_);
  if (notes_.size() <= channel || !notes_[channel]) return std::nullopt;
  const ReadExtremes extremes = *notes_[channel];
  // Dropped before the comparison, so a request for another buffer or count also uses the note up.
  notes_[channel].reset();
  if (extremes.buffer != buffer || extremes.count != count) return std::nullopt;
  return extremes;
}

void ReadExtremesNotes::clear() {
  const std::lock_guard lock(mutex_);
  for (auto& note : notes_) note.reset();
}

ReadExtremes shiftRightNotingExtremes(const void* src, void* dst, uint64_t count, uint8_t shift) {
  ReadExtremes extremes{dst, count, 0, 0};
  // An empty block reports 0 for both extremes, not the search seeds below.
  if (count == 0) return extremes;
  auto* out = static_cast<uint8_t*>(dst);
  // Handled apart because shifting the promoted int by 32 or more is undefined. The source is not
  // read; count * 2 is the size in bytes.
  if (shift >= 16) {
    std::memset(out, 0, count * 2);
    return extremes;
  }
  const auto* in = static_cast<const uint8_t*>(src);
  uint16_t lowest = UINT16_MAX;
  uint16_t highest = 0;
  uint64_t i = 0;
#if defined(__SSE2__)
  if (count >= 8) {
    // The baseline vector instructions compare signed lanes: a flipped top bit orders unsigned
    // values the same way.
    const __m128i bias = _mm_set1_epi16(INT16_MIN);
    const __m128i by = _mm_cvtsi32_si128(shift);
    __m128i low = _mm_set1_epi16(INT16_MAX);
    __m128i high = _mm_set1_epi16(INT16_MIN);
    // Eight samples per round, loaded before the store so that source and destination may be the
    // same buffer. Of 19 samples, 16 pass here and 3 are left for the loop below.
    for (; i + 8 <= count; i += 8) {
      const __m128i v = _mm_srl_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i)), by);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), v);
      // With the top bit flipped, 0 becomes -32768 and 65535 becomes 32767. Only the copy used for
      // comparing is flipped; the stored samples are not.
      const __m128i ordered = _mm_xor_si128(v, bias);
      low = _mm_min_epi16(low, ordered);
      high = _mm_max_epi16(high, ordered);
    }
    alignas(16) uint16_t lows[8];
    alignas(16) uint16_t highs[8];
    // The second flip turns the lane results back into unsigned values.
    _mm_store_si128(reinterpret_cast<__m128i*>(lows), _mm_xor_si128(low, bias));
    _mm_store_si128(reinterpret_cast<__m128i*>(highs), _mm_xor_si128(high, bias));
    lowest = *std::min_element(lows, lows + 8);
    highest = *std::max_element(highs, highs + 8);
  }
#endif
  // Continues at i with the extremes so far, or does the whole block when the vector part did not
  // run. memcpy allows odd addresses.
  for (; i < count; ++i) {
    uint16_t x = 0;
    std::memcpy(&x, in + 2 * i, 2);
    const auto v = static_cast<uint16_t>(x >> shift);
    std::memcpy(out + 2 * i, &v, 2);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  extremes.lowest = lowest;
  extremes.highest = highest;
  return extremes;
}

}  // namespace korvex::hw
