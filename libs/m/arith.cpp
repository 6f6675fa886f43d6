// SPDX-License-Identifier: GPL-3.0-or-later
// Arithmetic between two buffers and with a constant. Plain loops: the
// compiler vectorises them (SSE2 on every x86-64 processor) and keeps the
// result of the loop in index order also when the output overlaps an input.
#include <cmath>

#include "elementwise.h"
#include "libkorvex-m.h"

using korvex::m::elementwise_binary;
using korvex::m::elementwise_unary;

// The buffers keep their documented names (a, b or y, x) in the signatures.
#define KORVEX_M_BINARY(name, first, second, expr)                                                                    \
  extern "C" int32_t korvex_m_##name##_f32(const float* first, const float* second, float* out, uint64_t count) {     \
    return elementwise_binary(first, second, out, count, [](float first, float second) -> float { return expr; });    \
  }                                                                                                                   \
  extern "C" int32_t korvex_m_##name##_f64(const double* first, const double* second, double* out, uint64_t count) {  \
    return elementwise_binary(first, second, out, count, [](double first, double second) -> double { return expr; }); \
  }

KORVEX_M_BINARY(add, a, b, a + b)
KORVEX_M_BINARY(sub, a, b, a - b)
KORVEX_M_BINARY(mul, a, b, a* b)
KORVEX_M_BINARY(div, a, b, a / b)
KORVEX_M_BINARY(hypot, a, b, std::hypot(a, b))
KORVEX_M_BINARY(atan2, y, x, std::atan2(y, x))

#define KORVEX_M_WITH_CONSTANT(name, expr)                                                                 \
  extern "C" int32_t korvex_m_##name##_f32(const float* src, float* dst, uint64_t count, float value) {    \
    return elementwise_unary(src, dst, count, [value](float x) -> float { return expr; });                 \
  }                                                                                                        \
  extern "C" int32_t korvex_m_##name##_f64(const double* src, double* dst, uint64_t count, double value) { \
    return elementwise_unary(src, dst, count, [value](double x) -> double { return expr; });               \
  }

KORVEX_M_WITH_CONSTANT(addc, x + value)
KORVEX_M_WITH_CONSTANT(subc, x - value)
KORVEX_M_WITH_CONSTANT(mulc, x* value)
KORVEX_M_WITH_CONSTANT(divc, x / value)
KORVEX_M_WITH_CONSTANT(csub, value - x)
KORVEX_M_WITH_CONSTANT(cdiv, value / x)
KORVEX_M_WITH_CONSTANT(modc, std::fmod(x, value))

extern "C" int32_t korvex_m_pow2_f32(const float* src, float* dst, uint64_t count) {
  return elementwise_unary(src, dst, count, [](float x) { return x * x; });
}
extern "C" int32_t korvex_m_pow2_f64(const double* src, double* dst, uint64_t count) {
  return elementwise_unary(src, dst, count, [](double x) { return x * x; });
}
