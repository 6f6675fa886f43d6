// SPDX-License-Identifier: GPL-3.0-or-later
// The Bartlett, Welch, Gaussian and Parzen windows: cheap weights computed in
// one loop on the calling thread. The f32 forms keep the precision of each
// step as applications that compute the same factors expect.
#include <cmath>

#include "frame.h"
#include "libkorvex-m.h"
#include "window.h"

namespace korvex::m {
namespace {

// Entirely in the sample type. A one-sample window has weight 1; for n = 2 the
// factor n / (n/2 - 1) has no value and for n = 1 it would turn the sample's
// sign, so both take 1 (n = 2 keeps its weights 0, 0).
template <class T>
int32_t bartlett(const T* src, T* dst, uint64_t n, bool normalise) {
  return guarded([&] {
    require_window_buffers(src, dst, n);
    const T centre = static_cast<T>(n - 1) * T(0.5);
    const T count = static_cast<T>(n);
    const T factor = normalise && n > 2 ? count / (T(0.5) * count - T(1)) : T(1);
    for (uint64_t i = 0; i < n; ++i) {
      const T w = n == 1 ? T(1) : T(1) - std::abs((static_cast<T>(i) - centre) / centre);
      dst[i] = src[i] * (w * factor);
    }
  });
}

template <class T>
int32_t welch(const T* src, T* dst, uint64_t n, bool normalise) {
  return guarded([&] {
    require_window_buffers(src, dst, n);
    const T centre = static_cast<T>(n - 1) * T(0.5);
    const double factor = normalise ? 1.5 : 1.0;
    for (uint64_t i = 0; i < n; ++i) {
      const double x = n == 1 ? 0.0 : static_cast<double>((static_cast<T>(i) - centre) / centre);
      dst[i] = static_cast<T>(static_cast<double>(src[i]) * ((1 - x * x) * factor));
    }
  });
}

// The factor is the reciprocal of the continuous shape's mean; with alpha 0 it
// is 0/0 and taken as 1, the mean of the flat window that alpha 0 gives.
template <class T>
int32_t gaussian(const T* src, T* dst, uint64_t n, T alpha, bool normalise) {
  return guarded([&] {
    require_window_buffers(src, dst, n);
    const double a = static_cast<double>(alpha);
    double factor = 1;
    if (normalise && a != 0)
      factor = static_cast<T>((1.4142135623730951 * a) / (std::erf(0.7071067811865476 * a) * 1.7724538509055159));
    const double exponent = (-2 * a) * a;
    const double last = n == 0 ? 0.0 : static_cast<double>(n - 1);
    for (uint64_t i = 0; i < n; ++i) {
      const double d = static_cast<double>(i) - 0.5 * last;
      const double w = n == 1 ? 1.0 : std::exp((d * d * exponent) / (last * last));
      dst[i] = static_cast<T>((static_cast<double>(src[i]) * w) * factor);
    }
  });
}

// Split between the cubic tails and the inner polynomial by index, not by
// |u| > 1/2; every weight serves a sample and its mirror image.
template <class T>
int32_t parzen(const T* src, T* dst, uint64_t n, bool normalise) {
  return guarded([&] {
    require_window_buffers(src, dst, n);
    if (n == 0) return;
    const double factor = normalise ? static_cast<double>(static_cast<T>(8.0 / 3.0)) : 1.0;
    const T centre = static_cast<T>(n - 1) * T(0.5);
    const T half = static_cast<T>(n) * T(0.5);
    const uint64_t tail = n / 4;
    const uint64_t last_inner = (n - 1) / 2;
    for (uint64_t j = 0; j < tail; ++j) {
      const T x = std::abs(static_cast<T>(j) - centre) / half;
      const double p = std::pow(static_cast<double>(T(1) - x), 3.0);
      weigh_pair(src, dst, j, n - 1 - j, static_cast<T>((p + p) * factor));
    }
    for (uint64_t i = tail; i <= last_inner; ++i) {
      const T u = (static_cast<T>(i) - centre) / half;
      const double uu = static_cast<double>(u) * static_cast<double>(u);
      const double g = (1 - (uu * 6) * static_cast<double>(T(1) - std::abs(u))) * factor;
      weigh_pair(src, dst, i, n - 1 - i, static_cast<T>(g));
    }
  });
}

}  // namespace
}  // namespace korvex::m

#define KORVEX_M_WINDOW_SHAPE(stem)                                                                             \
  extern "C" int32_t korvex_m_window_##stem##_f32(const float* src, float* dst, uint64_t n, bool normalise) {   \
    return korvex::m::stem(src, dst, n, normalise);                                                             \
  }                                                                                                             \
  extern "C" int32_t korvex_m_window_##stem##_f64(const double* src, double* dst, uint64_t n, bool normalise) { \
    return korvex::m::stem(src, dst, n, normalise);                                                             \
  }

KORVEX_M_WINDOW_SHAPE(bartlett)
KORVEX_M_WINDOW_SHAPE(welch)
KORVEX_M_WINDOW_SHAPE(parzen)

extern "C" int32_t korvex_m_window_gaussian_f32(const float* src, float* dst, uint64_t n, float alpha, bool normalise) {
  return korvex::m::gaussian(src, dst, n, alpha, normalise);
}
extern "C" int32_t korvex_m_window_gaussian_f64(const double* src, double* dst, uint64_t n, double alpha,
                                                bool normalise) {
  return korvex::m::gaussian(src, dst, n, alpha, normalise);
}
