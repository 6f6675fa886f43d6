/*
 * Skips whole chunks with no sample above level, leaving the rest to a scalar scan.
 */
#include <immintrin.h>

#include "search_skip.h"

namespace korvex::m {

// 64 u16 samples per chunk: four vectors reduced to their maximum.
uint64_t skip_gt_avx2(const uint16_t* data, uint64_t pos, uint64_t count, uint16_t level) {
  constexpr uint64_t kChunk = 64;
  const __m256i l = _mm256_set1_epi16(static_cast<short>(level));
  for (; count - pos >= kChunk; pos += kChunk) {
    const auto* p = reinterpret_cast<const __m256i*>(data + pos);
    const __m256i hi = _mm256_max_epu16(_mm256_max_epu16(_mm256_loadu_si256(p), _mm256_loadu_si256(p + 1)),
                                        _mm256_max_epu16(_mm256_loadu_si256(p + 2), _mm256_loadu_si256(p + 3)));
    // Saturating subtraction is an exact unsigned greater-than test: maximum 7 against level 5
    // leaves 2, while 5 against 7 clamps to 0.
    const __m256i excess = _mm256_subs_epu16(hi, l);
    if (!_mm256_testz_si256(excess, excess)) return pos;
  }
  return pos;
}

}  // namespace korvex::m
