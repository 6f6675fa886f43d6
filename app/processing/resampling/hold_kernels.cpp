#include "processing/resampling/hold_kernels.h"

#include "processing/resampling/resampling_method.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Elements of 1, 2, 4 or 8 bytes as one machine word.
template <class T>
struct TFixedElements {
  explicit TFixedElements(int32_t) {}
  const void* At(const void* base, int64_t i) const { return static_cast<const T*>(base) + i; }
  void Copy(void* dst, int64_t j, const void* src, int64_t i) const {
    static_cast<T*>(dst)[j] = static_cast<const T*>(src)[i];
  }
  // kCount copies of element i from output j on, in words of up to eight bytes: a run of small
  // elements is one store.
  template <int kCount>
  void Repeat(void* dst, int64_t j, const void* src, int64_t i) const {
    const T v = static_cast<const T*>(src)[i];
    T* out = static_cast<T*>(dst) + j;
    constexpr size_t kBytes = sizeof(T) * kCount;
    if constexpr (kBytes <= sizeof(uint64_t) && (kBytes & (kBytes - 1)) == 0) {
      const uint64_t word = uint64_t(v) * kSpread;
      std::memcpy(out, &word, kBytes);
    } else {
      for (int m = 0; m < kCount; ++m) out[m] = v;
    }
  }
  void Fill(void* dst, int64_t from, int64_t to, const void* value) const {
    T v;
    std::memcpy(&v, value, sizeof(T));
    std::fill(static_cast<T*>(dst) + from, static_cast<T*>(dst) + to, v);
  }

 private:
  // Times an element, the word that holds it in every place: 0x0101..., 0x00010001..., ...
  static constexpr uint64_t kSpread =
      ~uint64_t{0} / (sizeof(T) == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * sizeof(T))) - 1);
};

// Any other element size, as byte blocks.
struct TBlockElements {
  explicit TBlockElements(int32_t size) : FSize(size) {}
  const void* At(const void* base, int64_t i) const { return static_cast<const uint8_t*>(base) + i * FSize; }
  void Copy(void* dst, int64_t j, const void* src, int64_t i) const {
    std::memcpy(static_cast<uint8_t*>(dst) + j * FSize, At(src, i), size_t(FSize));
  }
  void Fill(void* dst, int64_t from, int64_t to, const void* value) const {
    for (int64_t k = from; k < to; ++k) std::memcpy(static_cast<uint8_t*>(dst) + k * FSize, value, size_t(FSize));
  }
  template <int kCount>
  void Repeat(void* dst, int64_t j, const void* src, int64_t i) const {
    Fill(dst, j, j + kCount, At(src, i));
  }
  int32_t FSize;
};

// The ceiling of a value well within 64 bits.
inline int64_t CeilInRange(double x) {
  const auto t = int64_t(x);
  return double(t) < x ? t + 1 : t;
}

// Sample i holds from output ceil((a + i) r) - c up to the next sample's start. Each sample
// writes kRun outputs from its start, at least its whole run: the next sample overwrites the
// excess. Returns where it stopped (in i and k, which the loop keeps in locals: the stores may
// alias what the references name): the last kRun outputs, or what the capacity cut, are left to
// the exact walk, which finishes every run it starts.
template <int kRun, class E>
void UniformUpRuns(const E& e, const void* src, void* dst, int64_t a, int64_t n, double r, int64_t c, int64_t total,
                   int64_t& i, int64_t& k) {
  // The next sample's index as a double counts exactly within 2^52.
  double next = double(a + i + 1);
  int64_t sample = i, start = k;
  for (; sample < n && start + kRun <= total; ++sample, next += 1) {
    e.template Repeat<kRun>(dst, start, src, sample);
    start = CeilInRange(next * r) - c;
  }
  i = sample;
  k = start;
}

#if defined(__SSE2__)
// ceil(x r) - c of the two next indexes in x, as 32-bit integers in the low lanes. From a >= 0 on
// with r >= 1 each product is at least 1 and at least c - 1, and below 2^52: its difference from
// the integer c is exact, and the ceiling of that the truncation, plus one where it lies below.
inline __m128i RunStarts(__m128d x, __m128d r, __m128d c) {
  const __m128d d = _mm_sub_pd(_mm_mul_pd(x, r), c);
  const __m128i t = _mm_cvttpd_epi32(d);
  const __m128i below = _mm_castpd_si128(_mm_cmplt_pd(_mm_cvtepi32_pd(t), d));  // all ones: add one
  return _mm_sub_epi32(t, _mm_shuffle_epi32(below, _MM_SHUFFLE(3, 3, 2, 0)));
}

// UniformUpRuns two samples a step, their run starts found side by side rather than each through
// a round trip to an integer and back. A sample writes kStore >= kRun outputs, a whole number of
// words: its excess lies before the next sample's last output, which that sample overwrites.
template <int kRun, class E>
void UniformUpRunPairs(const E& e, const void* src, void* dst, int64_t a, int64_t n, double r, int64_t c, int64_t total,
                       int64_t& i, int64_t& k) {
  constexpr int kStore = kRun == 3 ? 4 : kRun;
  if (a < 0 || total > std::numeric_limits<int32_t>::max()) return;
  const __m128d rv = _mm_set1_pd(r), cv = _mm_set1_pd(double(c)), two = _mm_set1_pd(2);
  __m128d next = _mm_set_pd(double(a + i + 2), double(a + i + 1));
  int64_t sample = i, start = k;
  for (; sample + 2 <= n && start + 2 * kStore <= total; sample += 2, next = _mm_add_pd(next, two)) {
    const __m128i starts = RunStarts(next, rv, cv);
    const int64_t second = _mm_cvtsi128_si32(starts);
    e.template Repeat<kStore>(dst, start, src, sample);
    e.template Repeat<kStore>(dst, second, src, sample + 1);
    start = _mm_cvtsi128_si32(_mm_shuffle_epi32(starts, 1));
  }
  i = sample;
  k = start;
}
#else
template <int kRun, class E>
void UniformUpRunPairs(const E&, const void*, void*, int64_t, int64_t, double, int64_t, int64_t, int64_t&, int64_t&) {}
#endif

template <int kRun, class E>
void UniformUp(const E& e, const void* src, void* dst, int64_t a, int64_t n, double r, int64_t c, int64_t total,
               int64_t& i, int64_t& k) {
  UniformUpRunPairs<kRun>(e, src, dst, a, n, r, c, total, i, k);
  UniformUpRuns<kRun>(e, src, dst, a, n, r, c, total, i, k);
}

// Output j takes sample trunc((c + j) / r) - a, the end samples beyond either end. The picks rise
// with j: the outputs before the first sample and after the last are found from either end, and
// those between take their picks without a bound.
template <class E>
void UniformDownPicks(const E& e, const void* src, void* dst, int64_t a, int64_t n, double inv, int64_t c,
                      int64_t total) {
  const auto pick = [&](int64_t j) { return int64_t(double(c + j) * inv) - a; };
  int64_t first = 0, last = total;
  for (; first < total && pick(first) < 0; ++first) e.Copy(dst, first, src, 0);
  for (; last > first && pick(last - 1) > n - 1; --last) e.Copy(dst, last - 1, src, n - 1);
  // Each position converted on its own: a running double would chain every output to the
  // latency of the addition before it.
  for (int64_t j = first; j < last; ++j) e.Copy(dst, j, src, pick(j));
}

template <class E>
int64_t Uniform(const E& e, const void* src, void* dst, int64_t a, int64_t n, double r, int64_t cap) {
  const int64_t c = CeilToInt64(r * double(a));
  const int64_t total = std::clamp<int64_t>(CeilToInt64(double(a + n) * r) - c, 0, cap);
  if (n <= 0) return 0;
  // Indexes and positions within 2^52 convert both ways exactly and without saturation.
  constexpr double kExact = 0x1p52;
  const bool inRange = std::abs(double(a)) < kExact && std::abs(double(a + n)) < kExact &&
                       std::abs(double(c)) < kExact && std::abs(double(c + total)) < kExact;
  if (r >= 1) {
    int64_t k = 0, i = 0;
    // A rounded product can lengthen a run by one output; below 2^40 by less than 2^-12.
    const bool small = inRange && std::abs(double(c + total)) < 0x1p40 && std::abs(double(c)) < 0x1p40;
    if (small && r < 1.99) {
      UniformUp<2>(e, src, dst, a, n, r, c, total, i, k);
    } else if (inRange && r <= 2) {
      UniformUp<3>(e, src, dst, a, n, r, c, total, i, k);
    } else if (inRange && r <= 3) {
      UniformUp<4>(e, src, dst, a, n, r, c, total, i, k);
    } else if (inRange && r <= 7) {
      UniformUp<8>(e, src, dst, a, n, r, c, total, i, k);
    }
    for (; i < n && k < total; ++i) {
      const int64_t end = std::min(CeilToInt64(double(a + i + 1) * r) - c, total);
      if (end <= k) continue;
      e.Fill(dst, k, end, e.At(src, i));
      k = end;
    }
    return total;
  }
  // A rounded product can name a sample beyond either end: the end sample holds there.
  const double inv = 1 / r;
  if (inRange && a >= 0 && c >= 0) {
    // Nothing negative: truncation is the floor.
    UniformDownPicks(e, src, dst, a, n, inv, c, total);
    return total;
  }
  for (int64_t j = 0; j < total; ++j)
    e.Copy(dst, j, src, std::clamp<int64_t>(FloorToInt64(double(c + j) * inv) - a, 0, n - 1));
  return total;
}

template <class E, class P>
int64_t Indexed(const E& e, const void* src, const P* pos, void* dst, int64_t n, int64_t last, int64_t start, double r,
                const void* held, int64_t cap) {
  const int64_t result = n > 0 || held ? std::clamp<int64_t>(CeilToInt64(double(last + 1) * r) - start, 0, cap) : 0;
  int64_t o = 0;
  // Positions that do not ascend write nothing backwards: o only grows.
  const auto holdUpTo = [&](int64_t end, const void* value) {
    end = std::min(end, result);
    if (end <= o) return;
    e.Fill(dst, o, end, value);
    o = end;
  };
  if (n > 0) {
    if (held) holdUpTo(CeilToInt64(double(pos[0]) * r) - start, held);
    if (r >= 1) {
      for (int64_t i = 0; i + 1 < n; ++i) holdUpTo(CeilToInt64(double(pos[i + 1]) * r) - start, e.At(src, i));
    } else {
      const int64_t end = std::min(CeilToInt64(double(pos[n - 1]) * r) - start, result);
      const double inv = 1 / r;
      int64_t j = 0;
      for (int64_t p = std::max<int64_t>(o, 0); p < end; ++p) {
        const int64_t t = FloorToInt64(double(start + p) * inv);
        while (j + 1 < n && pos[j + 1] <= t) ++j;  // stops at the last position
        e.Copy(dst, p, src, j);
      }
      o = std::max(o, end);
    }
    held = e.At(src, n - 1);
  }
  if (held) holdUpTo(result, held);
  return result;
}

template <class E>
int64_t IndexedOn(const E& e, const void* src, const void* pos, bool pos32, void* dst, int64_t n, int64_t last,
                  int64_t start, double r, const void* held, int64_t cap) {
  return pos32 ? Indexed(e, src, static_cast<const int32_t*>(pos), dst, n, last, start, r, held, cap)
               : Indexed(e, src, static_cast<const int64_t*>(pos), dst, n, last, start, r, held, cap);
}

template <class F>
int64_t BySize(int32_t size, const F& kernel) {
  switch (size) {
    case 1: return kernel(TFixedElements<uint8_t>(size));
    case 2: return kernel(TFixedElements<uint16_t>(size));
    case 4: return kernel(TFixedElements<uint32_t>(size));
    case 8: return kernel(TFixedElements<uint64_t>(size));
    default: return size > 0 ? kernel(TBlockElements(size)) : 0;
  }
}

}  // namespace

int64_t HoldResampleUniform(const void* ASource, void* ADest, int32_t AElementSize, int64_t a, int64_t n, double r,
                            int64_t ADestLength) {
  return BySize(AElementSize, [&](const auto& e) { return Uniform(e, ASource, ADest, a, n, r, ADestLength); });
}

int64_t HoldResampleIndexed(const void* ASource, const void* APositions, bool APositions32, void* ADest,
                            int32_t AElementSize, int64_t n, int64_t ALast, int64_t AStart, double r, const void* AHeld,
                            int64_t ADestLength) {
  return BySize(AElementSize, [&](const auto& e) {
    return IndexedOn(e, ASource, APositions, APositions32, ADest, n, ALast, AStart, r, AHeld, ADestLength);
  });
}
