// SPDX-License-Identifier: GPL-3.0-or-later
// Cosine-sum windows. Each weight is computed on its own with the C library's
// cosine, one call per term, so the indices are shared out over the processors
// and every share gives exactly what a single thread would.
#include <cmath>

#include "frame.h"
#include "libkorvex-m.h"
#include "window.h"

namespace korvex::m {
namespace {

// 2π, 4π, 6π and 8π as the nearest doubles.
constexpr double kTermMultiples[] = {6.283185307179586, 12.566370614359172, 18.84955592153876, 25.132741228718345};

struct CosineSum {
  double a[5];
  int terms;
  bool hann_form = false;  // evaluated as (1 - cos) * 0.5, which rounds differently
};

constexpr CosineSum kHann{{0.5, 0.5}, 2, true};
constexpr CosineSum kHamming{{0.54, 0.46}, 2};
constexpr CosineSum kBlackman{{0.42, 0.5, 0.08}, 3};
constexpr CosineSum kNuttall{{0.355768, 0.487396, 0.144232, 0.012604}, 4};
constexpr CosineSum kBlackmanHarris{{0.35875, 0.48829, 0.14128, 0.01168}, 4};
constexpr CosineSum kBlackmanNuttall{{0.3635819, 0.4891775, 0.1365995, 0.0106411}, 4};
constexpr CosineSum kFlatTop{{0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}, 5};

// A one-sample window would divide zero by zero; its weight is taken as 1.
double weight(const CosineSum& shape, uint64_t n, double last) {
  if (last == 0) return 1;
  const double index = static_cast<double>(n);
  const auto term = [&](int k) { return std::cos((index * kTermMultiples[k]) / last); };
  if (shape.hann_form) return (1 - term(0)) * 0.5;
  double sum = shape.a[0] - shape.a[1] * term(0);
  if (shape.terms > 2) sum += shape.a[2] * term(1);
  if (shape.terms > 3) sum -= shape.a[3] * term(2);
  if (shape.terms > 4) sum += shape.a[4] * term(3);
  return sum;
}

// What one weight costs on one processor, nearly all of it the cosine calls.
constexpr double kNanosecondsPerCosine = 15;
uint64_t least_weights_per_task(const CosineSum& shape) {
  return least_indices_per_task(kNanosecondsPerCosine * (shape.terms - 1));
}

template <class T>
struct WindowCall {
  const CosineSum* shape;
  const T* src;
  T* dst;
  uint64_t n;
  double last;  // n - 1
  T scale;
};

// The f32 forms widen the scale and the sample and round the product once.
template <class T>
void weigh_samples(const void* params, uint64_t begin, uint64_t end) {
  const auto& call = *static_cast<const WindowCall<T>*>(params);
  const double scale = static_cast<double>(call.scale);
  for (uint64_t i = begin; i < end; ++i)
    call.dst[i] = static_cast<T>((weight(*call.shape, i, call.last) * scale) * static_cast<double>(call.src[i]));
}

// The flat top weighs index i and its mirror image with one weight, rounded to
// the sample type, so both carry exactly the same value.
template <class T>
T pair_weight(const WindowCall<T>& call, uint64_t i) {
  return static_cast<T>(weight(*call.shape, i, call.last) * static_cast<double>(call.scale));
}

template <class T>
void weigh_pairs(const void* params, uint64_t begin, uint64_t end) {
  const auto& call = *static_cast<const WindowCall<T>*>(params);
  for (uint64_t i = begin; i < end; ++i) weigh_pair(call.src, call.dst, i, call.n - 1 - i, pair_weight(call, i));
}

template <class T>
WindowCall<T> window_call(const CosineSum& shape, const T* src, T* dst, uint64_t n, bool normalise) {
  const T scale = normalise ? static_cast<T>(1 / shape.a[0]) : T(1);
  return {&shape, src, dst, n, n == 0 ? 0 : static_cast<double>(n - 1), scale};
}

template <class T>
int32_t cosine_sum_window(const CosineSum& shape, const T* src, T* dst, uint64_t n, bool normalise) {
  return guarded([&] {
    require_window_buffers(src, dst, n);
    const WindowCall<T> call = window_call(shape, src, dst, n, normalise);
    split_over_processors(n, &call, weigh_samples<T>, least_weights_per_task(shape));
  });
}

template <class T>
int32_t flat_top_window(const T* src, T* dst, uint64_t n, bool normalise) {
  return guarded([&] {
    require_window_buffers(src, dst, n);
    const WindowCall<T> call = window_call(kFlatTop, src, dst, n, normalise);
    split_over_processors(n / 2, &call, weigh_pairs<T>, least_weights_per_task(kFlatTop));
    if (n % 2 == 1) {
      const uint64_t middle = n / 2;
      dst[middle] = src[middle] * pair_weight(call, middle);
    }
  });
}

}  // namespace
}  // namespace korvex::m

#define KORVEX_M_COSINE_SUM_WINDOW(stem, shape)                                                                 \
  extern "C" int32_t korvex_m_window_##stem##_f32(const float* src, float* dst, uint64_t n, bool normalise) {   \
    return korvex::m::cosine_sum_window(korvex::m::shape, src, dst, n, normalise);                              \
  }                                                                                                             \
  extern "C" int32_t korvex_m_window_##stem##_f64(const double* src, double* dst, uint64_t n, bool normalise) { \
    return korvex::m::cosine_sum_window(korvex::m::shape, src, dst, n, normalise);                              \
  }

KORVEX_M_COSINE_SUM_WINDOW(hanning, kHann)
KORVEX_M_COSINE_SUM_WINDOW(hamming, kHamming)
KORVEX_M_COSINE_SUM_WINDOW(blackman, kBlackman)
KORVEX_M_COSINE_SUM_WINDOW(nuttall, kNuttall)
KORVEX_M_COSINE_SUM_WINDOW(blackmanharris, kBlackmanHarris)
KORVEX_M_COSINE_SUM_WINDOW(blackmannuttall, kBlackmanNuttall)

extern "C" int32_t korvex_m_window_flattop_f32(const float* src, float* dst, uint64_t n, bool normalise) {
  return korvex::m::flat_top_window(src, dst, n, normalise);
}
extern "C" int32_t korvex_m_window_flattop_f64(const double* src, double* dst, uint64_t n, bool normalise) {
  return korvex::m::flat_top_window(src, dst, n, normalise);
}
