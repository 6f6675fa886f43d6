// SPDX-License-Identifier: GPL-3.0-or-later
// SSE4.2 minimum/maximum of u8, i16, u16, f32 and f64 samples.
#include <immintrin.h>

#include "minmax_simd.h"

namespace korvex::m {
namespace {

// Finds the smallest and largest sample of a non-empty buffer with 128-bit vectors. OpsFor maps
// the element type to an Ops type, and minmax_sse42 runs the shared minmax_lanes loop with it. The
// integer types inherit load and store, since one register type serves them all.
struct IntegerVector {
  using Vector = __m128i;
  static Vector load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void store(void* p, Vector v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
};

struct OpsU8 : IntegerVector {
  // Must be 16 bytes divided by the element size: the loop advances by this count and sizes its
  // final lane arrays with it.
  static constexpr uint64_t kLanes = 16;
  static Vector min(Vector a, Vector b) { return _mm_min_epu8(a, b); }
  static Vector max(Vector a, Vector b) { return _mm_max_epu8(a, b); }
};
struct OpsI16 : IntegerVector {
  static constexpr uint64_t kLanes = 8;
  static Vector min(Vector a, Vector b) { return _mm_min_epi16(a, b); }
  static Vector max(Vector a, Vector b) { return _mm_max_epi16(a, b); }
};
struct OpsU16 : IntegerVector {
  static constexpr uint64_t kLanes = 8;
  static Vector min(Vector a, Vector b) { return _mm_min_epu16(a, b); }
  static Vector max(Vector a, Vector b) { return _mm_max_epu16(a, b); }
};
// minps/maxps return their second operand unless the first compares below
// (above) it: the running-value rule with the running value first.
struct OpsF32 {
  using Vector = __m128;
  static constexpr uint64_t kLanes = 4;
  static Vector load(const float* p) { return _mm_loadu_ps(p); }
  static void store(float* p, Vector v) { _mm_storeu_ps(p, v); }
  // A NaN sample enters its lane and the next number replaces it: a lane that sees 1, NaN, 3 ends
  // with a minimum of 3.
  static Vector min(Vector a, Vector b) { return _mm_min_ps(a, b); }
  static Vector max(Vector a, Vector b) { return _mm_max_ps(a, b); }
};
struct OpsF64 {
  using Vector = __m128d;
  static constexpr uint64_t kLanes = 2;
  static Vector load(const double* p) { return _mm_loadu_pd(p); }
  static void store(double* p, Vector v) { _mm_storeu_pd(p, v); }
  static Vector min(Vector a, Vector b) { return _mm_min_pd(a, b); }
  static Vector max(Vector a, Vector b) { return _mm_max_pd(a, b); }
};

// Has no general definition, so an element type without a specialisation fails to compile.
template <class T>
struct OpsFor;
template <>
struct OpsFor<uint8_t> {
  using type = OpsU8;
};
template <>
struct OpsFor<int16_t> {
  using type = OpsI16;
};
template <>
struct OpsFor<uint16_t> {
  using type = OpsU16;
};
template <>
struct OpsFor<float> {
  using type = OpsF32;
};
template <>
struct OpsFor<double> {
  using type = OpsF64;
};

}  // namespace

template <class T>
void minmax_sse42(const T* data, uint64_t n, T& lo, T& hi) {
  minmax_lanes<typename OpsFor<T>::type>(data, n, lo, hi);
}

// The template body is visible just in this file, so an element type used elsewhere needs its
// instantiation here; without one the program does not link.
template void minmax_sse42<uint8_t>(const uint8_t*, uint64_t, uint8_t&, uint8_t&);
template void minmax_sse42<int16_t>(const int16_t*, uint64_t, int16_t&, int16_t&);
template void minmax_sse42<uint16_t>(const uint16_t*, uint64_t, uint16_t&, uint16_t&);
template void minmax_sse42<float>(const float*, uint64_t, float&, float&);
template void minmax_sse42<double>(const double*, uint64_t, double&, double&);

}  // namespace korvex::m
