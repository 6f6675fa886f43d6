// SPDX-License-Identifier: GPL-3.0-or-later
// Sums and square sums, added to caller-owned accumulators.
#include "frame.h"
#include "libkorvex-m.h"
#include "sum_levels.h"

namespace korvex::m {
namespace {

// Exact modulo 2^64: each sample is widened to the accumulator first.
template <class T, class Acc>
Acc integer_total(const T* data, uint64_t n) {
  Acc total = 0;
  for (uint64_t i = 0; i < n; ++i) total += static_cast<Acc>(data[i]);
  return total;
}

// Index order, one partial sum from zero, then the accumulator.
template <bool kSquares>
void sum_f64_generic(const double* data, uint64_t n, double* sum) {
  double partial = 0;
  for (uint64_t i = 0; i < n; ++i) partial += sum_term<kSquares>(data[i]);
  *sum = partial + *sum;
}

template <bool kSquares>
void sum_f64(const double* data, uint64_t n, double* sum) {
  if (level_avx()) return sum_f64_avx<kSquares>(data, n, sum);
  if (level_sse42()) return sum_f64_sse42<kSquares>(data, n, sum);
  sum_f64_generic<kSquares>(data, n, sum);
}

// An empty buffer leaves the accumulator alone, even with null pointers.
template <class T, class Acc, class Body>
int32_t accumulate(const T* data, uint64_t n, Acc* sum, Body body) {
  if (n == 0) return kSuccess;
  if (data == nullptr || sum == nullptr) return kFailed;
  body();
  return kSuccess;
}

}  // namespace
}  // namespace korvex::m

using namespace korvex::m;

extern "C" {

KORVEX_EXPORT int32_t korvex_m_sum_i16(const int16_t* data, uint64_t count, int64_t* sum) {
  // Wraps modulo 2^64 like the unsigned sums; done unsigned to keep the wrap defined.
  return accumulate(data, count, sum, [&] {
    const uint64_t total = static_cast<uint64_t>(*sum) + integer_total<int16_t, uint64_t>(data, count);
    *sum = static_cast<int64_t>(total);
  });
}

KORVEX_EXPORT int32_t korvex_m_sum_u8(const uint8_t* data, uint64_t count, uint64_t* sum) {
  return accumulate(data, count, sum, [&] { *sum += integer_total<uint8_t, uint64_t>(data, count); });
}

KORVEX_EXPORT int32_t korvex_m_sum_u16(const uint16_t* data, uint64_t count, uint64_t* sum) {
  return accumulate(data, count, sum, [&] { *sum += integer_total<uint16_t, uint64_t>(data, count); });
}

KORVEX_EXPORT int32_t korvex_m_sum_u32(const uint32_t* data, uint64_t count, uint64_t* sum) {
  return accumulate(data, count, sum, [&] { *sum += integer_total<uint32_t, uint64_t>(data, count); });
}

KORVEX_EXPORT int32_t korvex_m_sum_f32(const float* data, uint64_t count, float* sum) {
  return accumulate(data, count, sum, [&] {
    float partial = 0;
    for (uint64_t i = 0; i < count; ++i) partial += data[i];
    *sum = partial + *sum;
  });
}

KORVEX_EXPORT int32_t korvex_m_square_sum_f32(const float* data, uint64_t count, double* sum) {
  return accumulate(data, count, sum, [&] {
    double partial = 0;
    for (uint64_t i = 0; i < count; ++i) {
      const double x = data[i];
      partial += x * x;
    }
    *sum = partial + *sum;
  });
}

KORVEX_EXPORT int32_t korvex_m_sum_f64(const double* data, uint64_t count, double* sum) {
  return accumulate(data, count, sum, [&] { sum_f64<false>(data, count, sum); });
}

KORVEX_EXPORT int32_t korvex_m_square_sum_f64(const double* data, uint64_t count, double* sum) {
  return accumulate(data, count, sum, [&] { sum_f64<true>(data, count, sum); });
}

}  // extern "C"
