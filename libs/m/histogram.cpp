// SPDX-License-Identifier: GPL-3.0-or-later
// Linear histograms: samples are counted into equally wide bins, and outside
// the range into optional counters. Counters only ever grow (modulo their width).
#include <type_traits>

#include "libkorvex-m.h"

namespace {

// The difference of two samples is formed in the sample's own arithmetic
// (32-bit for the integer types, single precision for f32) and then widened.
template <class T>
double difference(T a, T b) {
  if constexpr (std::is_integral_v<T>) {
    return static_cast<double>(static_cast<int32_t>(a) - static_cast<int32_t>(b));
  } else {
    return static_cast<double>(static_cast<T>(a - b));
  }
}

// Truncation toward zero as an unsigned 64-bit value, clamped to the last
// bin. NaN (from a zero width or a NaN sample) and values past 2^64 go to the
// last bin.
inline uint64_t bin_index(double q, uint64_t last) {
  if (!(q < 0x1p64)) return last;
  if (!(q >= 0)) return 0;
  const auto j = static_cast<uint64_t>(q);
  return j > last ? last : j;
}

// Specialised on which out-of-range counters are present, so the loop tests
// no counter pointer per sample. The f32 and f64 range tests are written so
// that a NaN sample fails both and counts as in range.
template <bool kBelow, bool kAbove, class T, class C>
uint64_t count_into(const T* data, uint64_t count, T min, T max, double width, C* bins, uint64_t last, C* below,
                    C* above) {
  uint64_t counted = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const T s = data[i];
    if (min > s) {
      if constexpr (kBelow) {
        ++*below;
        ++counted;
      }
    } else if (max < s) {
      if constexpr (kAbove) {
        ++*above;
        ++counted;
      }
    } else {
      ++bins[bin_index(difference(s, min) / width, last)];
      ++counted;
    }
  }
  return counted;
}

template <class T, class C>
uint64_t histogram(const T* data, uint64_t count, T min, T max, C* bins, uint64_t bin_count, C* below, C* above) {
  const double width = difference(max, min) / static_cast<double>(bin_count);
  // Without bins there is nowhere to count the in-range samples; the call
  // touches nothing rather than writing before the bins array.
  if (count == 0 || bin_count == 0 || !data || !bins) return 0;
  const uint64_t last = bin_count - 1;
  if (below && above) return count_into<true, true>(data, count, min, max, width, bins, last, below, above);
  if (below) return count_into<true, false>(data, count, min, max, width, bins, last, below, above);
  if (above) return count_into<false, true>(data, count, min, max, width, bins, last, below, above);
  return count_into<false, false>(data, count, min, max, width, bins, last, below, above);
}

}  // namespace

#define KORVEX_M_HISTOGRAM(t, T, c, C)                                                                       \
  extern "C" uint64_t korvex_m_histogram_lin_1d_##t##c(const T* data, uint64_t count, T min, T max, C* bins, \
                                                       uint64_t bin_count, C* below, C* above) {             \
    return histogram(data, count, min, max, bins, bin_count, below, above);                                  \
  }
#define KORVEX_M_HISTOGRAMS(t, T)         \
  KORVEX_M_HISTOGRAM(t, T, u16, uint16_t) \
  KORVEX_M_HISTOGRAM(t, T, u32, uint32_t) \
  KORVEX_M_HISTOGRAM(t, T, u64, uint64_t)

KORVEX_M_HISTOGRAMS(i16, int16_t)
KORVEX_M_HISTOGRAMS(u8, uint8_t)
KORVEX_M_HISTOGRAMS(u16, uint16_t)
KORVEX_M_HISTOGRAMS(f32, float)
KORVEX_M_HISTOGRAMS(f64, double)
