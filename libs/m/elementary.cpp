// SPDX-License-Identifier: GPL-3.0-or-later
// Elementary functions of the C math library, one element at a time. The f32
// kernels call the single-precision functions (the float overloads of <cmath>
// are sinf, logf, ...), except pow, which works in double.
#include <cmath>

#include "elementwise.h"
#include "libkorvex-m.h"

using korvex::m::elementwise_unary;

// Exports C entry points that apply <cmath> functions to arrays, in single and double precision.
// Macros stamp out the functions that differ only by name, and the templates logn and sincos hold
// the bodies their two precisions share. Array calls with one output run through
// elementwise_unary, which checks the buffers and then walks the elements in index order, so dst
// may be src itself. A value outside a function's domain, such as the square root of -1, shows up
// as NaN in the output and does not stop the loop.
#define KORVEX_M_ELEMENTARY(name)                                                            \
  extern "C" int32_t korvex_m_##name##_f32(const float* src, float* dst, uint64_t count) {   \
    return elementwise_unary(src, dst, count, [](float x) { return std::name(x); });         \
  }                                                                                          \
  extern "C" int32_t korvex_m_##name##_f64(const double* src, double* dst, uint64_t count) { \
    return elementwise_unary(src, dst, count, [](double x) { return std::name(x); });        \
  }

// Each name becomes both the std:: call and part of two exported symbols: sqrt gives
// korvex_m_sqrt_f32 and korvex_m_sqrt_f64. The lambda's parameter type selects the overload.
KORVEX_M_ELEMENTARY(sqrt)
KORVEX_M_ELEMENTARY(cbrt)
KORVEX_M_ELEMENTARY(exp)
KORVEX_M_ELEMENTARY(exp2)
KORVEX_M_ELEMENTARY(sin)
KORVEX_M_ELEMENTARY(cos)
KORVEX_M_ELEMENTARY(tan)
KORVEX_M_ELEMENTARY(asin)
KORVEX_M_ELEMENTARY(acos)
KORVEX_M_ELEMENTARY(atan)
KORVEX_M_ELEMENTARY(sinh)
KORVEX_M_ELEMENTARY(cosh)
KORVEX_M_ELEMENTARY(tanh)
KORVEX_M_ELEMENTARY(asinh)
KORVEX_M_ELEMENTARY(acosh)
KORVEX_M_ELEMENTARY(atanh)

// The logarithm is rounded to the element type before the factor is applied.
#define KORVEX_M_LOGARITHM(name)                                                                            \
  extern "C" int32_t korvex_m_##name##_f32(const float* src, float* dst, uint64_t count, float factor) {    \
    return elementwise_unary(src, dst, count, [factor](float x) {                                           \
      const float l = std::name(x);                                                                         \
      return l * factor;                                                                                    \
    });                                                                                                     \
  }                                                                                                         \
  extern "C" int32_t korvex_m_##name##_f64(const double* src, double* dst, uint64_t count, double factor) { \
    return elementwise_unary(src, dst, count, [factor](double x) {                                          \
      const double l = std::name(x);                                                                        \
      return l * factor;                                                                                    \
    });                                                                                                     \
  }

KORVEX_M_LOGARITHM(log)
KORVEX_M_LOGARITHM(log10)
KORVEX_M_LOGARITHM(log2)

namespace korvex::m {
namespace {

// Logarithm to a free base by change of base, times factor. With base 10, factor 20 and x = 100, k
// is 20 / 2.302585 = 8.685890 and ln(100) * k = 4.605170 * 8.685890 gives 40. A base between 0 and
// 1 makes k negative for a positive factor; base 1 divides by zero, leaving k infinite for a
// nonzero factor.
template <class T>
int32_t logn(const T* src, T* dst, uint64_t count, T base, T factor) {
  // One factor per call, in the element type, so every element sees the same k.
  const T k = factor / std::log(base);
  return elementwise_unary(src, dst, count, [k](T x) {
    const T l = std::log(x);
    return l * k;
  });
}

// Has a loop of its own because elementwise_unary writes a single output.
template <class T>
int32_t sincos(const T* src, T* sin_out, T* cos_out, uint64_t count) {
  return guarded([&] {
    // All three buffers are checked before the first write, so a null one leaves the others
    // untouched.
    require_buffers(count, {src, sin_out, cos_out});
    for (uint64_t i = 0; i < count; ++i) {
      // Copied first so that either output may be src itself: storing the sine must not change the
      // argument of the cosine.
      const T x = src[i];
      sin_out[i] = std::sin(x);
      cos_out[i] = std::cos(x);
    }
  });
}

}  // namespace
}  // namespace korvex::m

extern "C" int32_t korvex_m_logn_f32(const float* src, float* dst, uint64_t count, float base, float factor) {
  return korvex::m::logn(src, dst, count, base, factor);
}
extern "C" int32_t korvex_m_logn_f64(const double* src, double* dst, uint64_t count, double base, double factor) {
  return korvex::m::logn(src, dst, count, base, factor);
}

// The exponent is double here too, so a value such as 0.1 is not rounded to float before use; only
// the result is. A negative finite x with a finite non-integer exponent gives NaN.
extern "C" int32_t korvex_m_pow_f32(const float* src, float* dst, uint64_t count, double exponent) {
  return elementwise_unary(
      src, dst, count, [exponent](float x) { return static_cast<float>(std::pow(static_cast<double>(x), exponent)); });
}
extern "C" int32_t korvex_m_pow_f64(const double* src, double* dst, uint64_t count, double exponent) {
  return elementwise_unary(src, dst, count, [exponent](double x) { return std::pow(x, exponent); });
}

extern "C" int32_t korvex_m_sincos_f32(const float* src, float* sin_out, float* cos_out, uint64_t count) {
  return korvex::m::sincos(src, sin_out, cos_out, count);
}
extern "C" int32_t korvex_m_sincos_f64(const double* src, double* sin_out, double* cos_out, uint64_t count) {
  return korvex::m::sincos(src, sin_out, cos_out, count);
}

// Complex spectra: phase with the imaginary part as ordinate (the magnitude has
// processor-level forms of its own, magnitude.cpp).
extern "C" int32_t korvex_m_atan2_c32f32(const korvex_m_complex_f32* src, float* dst, uint64_t count) {
  // Radians from -pi to pi, each element on its own with no unwrapping between neighbours: 0 + 1i
  // gives pi/2, and -1 gives pi or -pi by the sign of its zero imaginary part.
  return elementwise_unary(src, dst, count, [](korvex_m_complex_f32 z) { return std::atan2(z.im, z.re); });
}
extern "C" int32_t korvex_m_atan2_c64f64(const korvex_m_complex_f64* src, double* dst, uint64_t count) {
  return elementwise_unary(src, dst, count, [](korvex_m_complex_f64 z) { return std::atan2(z.im, z.re); });
}

// Scalar in, scalar out: with no buffers to check, the result is returned directly and there is no
// status.
extern "C" float korvex_m_erf_f32(float x) { return std::erf(x); }
extern "C" double korvex_m_erf_f64(double x) { return std::erf(x); }
