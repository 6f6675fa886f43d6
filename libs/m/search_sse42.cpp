/*
 * Samples are searched in 16-byte vectors to find where a scalar scan should resume. One set of
 * templates serves both sample widths: U8Lanes and U16Lanes supply the lane operations, and the
 * exported overloads just pick one of them. The above, below and outside searches hand a test to
 * skip_chunks, which feeds it the extremes of each chunk. The inside search cannot work from
 * extremes, so it tests lanes itself. The data needs no alignment, but pos must not exceed count.
 */
#include <immintrin.h>

#include "search_skip.h"

namespace korvex::m {
namespace {

// Holds 64 u8 or 32 u16 samples, four vectors in either case.
constexpr uint64_t kChunkBytes = 64;

struct U8Lanes {
  static __m128i splat(uint8_t x) { return _mm_set1_epi8(static_cast<char>(x)); }
  static __m128i min(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
  static __m128i max(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
  // Per lane: a - b where a > b, else 0.
  static __m128i excess(__m128i a, __m128i b) { return _mm_subs_epu8(a, b); }
  static __m128i eq(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
};

struct U16Lanes {
  static __m128i splat(uint16_t x) { return _mm_set1_epi16(static_cast<short>(x)); }
  static __m128i min(__m128i a, __m128i b) { return _mm_min_epu16(a, b); }
  static __m128i max(__m128i a, __m128i b) { return _mm_max_epu16(a, b); }
  static __m128i excess(__m128i a, __m128i b) { return _mm_subs_epu16(a, b); }
  static __m128i eq(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
};

inline __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline bool any_bit(__m128i v) { return !_mm_testz_si128(v, v); }

// Reduces each 64-byte chunk with Lanes::min or ::max and hands the extreme
// vectors to the chunk test.
template <class Lanes, class T, class Test>
uint64_t skip_chunks(const T* data, uint64_t pos, uint64_t count, Test hit) {
  constexpr uint64_t kChunk = kChunkBytes / sizeof(T);
  constexpr uint64_t kLanes = 16 / sizeof(T);
  // Written as a subtraction so that pos + kChunk cannot overflow. With pos above count the
  // difference would wrap to a huge number and the loop would read past the data.
  for (; count - pos >= kChunk; pos += kChunk) {
    const T* p = data + pos;
    // Both extremes start from the first vector, so no neutral element is needed.
    __m128i lo = load(p), hi = lo;
    for (uint64_t k = kLanes; k < kChunk; k += kLanes) {
      const __m128i v = load(p + k);
      lo = Lanes::min(lo, v);
      hi = Lanes::max(hi, v);
    }
    if (hit(lo, hi)) return pos;
  }
  return pos;
}

template <class Lanes, class T>
uint64_t skip_gt(const T* data, uint64_t pos, uint64_t count, T level) {
  const __m128i l = Lanes::splat(level);
  return skip_chunks<Lanes>(data, pos, count, [l](__m128i, __m128i hi) { return any_bit(Lanes::excess(hi, l)); });
}

template <class Lanes, class T>
uint64_t skip_lt(const T* data, uint64_t pos, uint64_t count, T level) {
  const __m128i l = Lanes::splat(level);
  // The minimum decides for its whole lane: level 10 against minimum 7 leaves 3, a hit, and
  // against minimum 10 leaves 0.
  return skip_chunks<Lanes>(data, pos, count, [l](__m128i lo, __m128i) { return any_bit(Lanes::excess(l, lo)); });
}

template <class Lanes, class T>
uint64_t skip_out(const T* data, uint64_t pos, uint64_t count, T high, T low) {
  const __m128i h = Lanes::splat(high);
  const __m128i l = Lanes::splat(low);
  return skip_chunks<Lanes>(data, pos, count, [h, l](__m128i lo, __m128i hi) {
    // With high 200 and low 50, extremes 40 and 180 leave 10 and 0, a hit; 50 and 200 leave
    // nothing, so both bounds count as inside.
    return any_bit(_mm_or_si128(Lanes::excess(l, lo), Lanes::excess(hi, h)));
  });
}

// A lane is inside when it is neither below low nor above high. Four chunks
// of one vector are tested together; the first of them with a lane inside
// is the chunk the scan starts in.
template <class Lanes, class T>
uint64_t skip_in(const T* data, uint64_t pos, uint64_t count, T high, T low) {
  constexpr uint64_t kLanes = 16 / sizeof(T);
  const __m128i h = Lanes::splat(high);
  const __m128i l = Lanes::splat(low);
  const __m128i zero = _mm_setzero_si128();
  const auto inside = [&](uint64_t at) {
    const __m128i v = load(data + at);
    // Gives all ones where both excesses are zero, that is low <= v <= high. Samples 40 and 210
    // against 50 to 200 are both outside although their extremes span the range.
    return Lanes::eq(_mm_or_si128(Lanes::excess(l, v), Lanes::excess(v, h)), zero);
  };
  for (; count - pos >= 4 * kLanes; pos += 4 * kLanes) {
    const __m128i a = inside(pos), b = inside(pos + kLanes);
    const __m128i c = inside(pos + 2 * kLanes), d = inside(pos + 3 * kLanes);
    if (any_bit(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)))) {
      // Tested in index order, because returning a later vector would make the scan miss an
      // earlier hit.
      if (any_bit(a)) return pos;
      if (any_bit(b)) return pos + kLanes;
      if (any_bit(c)) return pos + 2 * kLanes;
      return pos + 3 * kLanes;
    }
  }
  // At most three whole vectors remain for this loop.
  for (; count - pos >= kLanes; pos += kLanes)
    if (any_bit(inside(pos))) return pos;
  return pos;
}

}  // namespace

uint64_t skip_gt_sse42(const uint8_t* data, uint64_t pos, uint64_t count, uint8_t level) {
  return skip_gt<U8Lanes>(data, pos, count, level);
}
uint64_t skip_gt_sse42(const uint16_t* data, uint64_t pos, uint64_t count, uint16_t level) {
  return skip_gt<U16Lanes>(data, pos, count, level);
}
uint64_t skip_lt_sse42(const uint8_t* data, uint64_t pos, uint64_t count, uint8_t level) {
  return skip_lt<U8Lanes>(data, pos, count, level);
}
uint64_t skip_lt_sse42(const uint16_t* data, uint64_t pos, uint64_t count, uint16_t level) {
  return skip_lt<U16Lanes>(data, pos, count, level);
}
uint64_t skip_out_sse42(const uint8_t* data, uint64_t pos, uint64_t count, uint8_t high, uint8_t low) {
  return skip_out<U8Lanes>(data, pos, count, high, low);
}
uint64_t skip_out_sse42(const uint16_t* data, uint64_t pos, uint64_t count, uint16_t high, uint16_t low) {
  return skip_out<U16Lanes>(data, pos, count, high, low);
}
uint64_t skip_in_sse42(const uint8_t* data, uint64_t pos, uint64_t count, uint8_t high, uint8_t low) {
  return skip_in<U8Lanes>(data, pos, count, high, low);
}
uint64_t skip_in_sse42(const uint16_t* data, uint64_t pos, uint64_t count, uint16_t high, uint16_t low) {
  return skip_in<U16Lanes>(data, pos, count, high, low);
}

}  // namespace korvex::m
