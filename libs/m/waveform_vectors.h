// SPDX-License-Identifier: GPL-3.0-or-later
// The waveform kernels written once over vectors of a given size; each level's
// file instantiates them with its own width and instruction set, and the
// generic form with the 16 bytes that every x86-64 processor has. Included only
// by those files: everything here has internal linkage, so each level keeps its
// own copy.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <immintrin.h>

#include "noise_vectors.h"
#include "waveform_levels.h"

namespace korvex::m {
namespace {

template <int Bytes>
struct WaveformVectors {
  using V = NoiseVectors<Bytes>;
  static constexpr int kLanes = V::kLanes;
  using Reals = typename V::Reals;
  using Masks = typename V::Masks;
  using Pairs = typename V::Pairs;

  static constexpr uint64_t kSignBit = 0x8000000000000000u;
  // Adding either rounds a double below it to a whole number: 2^52 one that is
  // not negative, 1.5 * 2^52 one of either sign, which then stands in the low
  // bits of the sum's mantissa.
  static constexpr double kTwoTo52 = 0x1p52, kRoundingMagic = 0x1.8p52;

  static Reals iota() {
    Reals v{};
    for (int lane = 0; lane < kLanes; ++lane) v[lane] = lane;
    return v;
  }

  // std::trunc, exactly: the level's instruction that rounds toward zero where
  // it has one (SSE4.1 on), or the whole part of the magnitude, taken down
  // where rounding to nearest went up, with the sign put back.
  static Reals trunc(Reals x) {
#if defined(__SSE4_1__)
    constexpr int kTowardZero = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC;
#if defined(__AVX512F__)
    // Masked, every lane on: the unmasked form reads an undefined vector, which GCC 12 warns of.
    if constexpr (Bytes == 64) {
      const __m512d v = std::bit_cast<__m512d>(x);
      return std::bit_cast<Reals>(_mm512_mask_roundscale_pd(v, static_cast<__mmask8>(0xFF), v, kTowardZero));
    }
#endif
#if defined(__AVX__)
    if constexpr (Bytes == 32) return std::bit_cast<Reals>(_mm256_round_pd(std::bit_cast<__m256d>(x), kTowardZero));
#endif
    if constexpr (Bytes == 16) return std::bit_cast<Reals>(_mm_round_pd(std::bit_cast<__m128d>(x), kTowardZero));
#endif
    return trunc_by_parts(x);
  }
  static Reals trunc_by_parts(Reals x) {
    const Masks sign = std::bit_cast<Masks>(x) & static_cast<int64_t>(kSignBit);
    const Reals magnitude = std::bit_cast<Reals>(std::bit_cast<Masks>(x) & ~static_cast<int64_t>(kSignBit));
    Reals whole = (magnitude + kTwoTo52) - kTwoTo52;
    whole -= V::select(whole > magnitude, V::broadcast(1.0), V::broadcast(0.0));
    whole = V::select(magnitude < kTwoTo52, whole, magnitude);
    return std::bit_cast<Reals>(std::bit_cast<Masks>(whole) | sign);
  }
  static Reals frac(Reals x) { return x - trunc(x); }

  // The Taylor series of -sin(a) / a in z = a^2, highest power first: to the 21st power of a it
  // stays within 2^-53 for |a| <= pi / 2.
  static constexpr double kNegatedSineSeries[] = {1.0 / 25852016738884976640000.0,
                                                  -1.0 / 51090942171709440000.0,
                                                  1.0 / 121645100408832000.0,
                                                  -1.0 / 355687428096000.0,
                                                  1.0 / 1307674368000.0,
                                                  -1.0 / 6227020800.0,
                                                  1.0 / 39916800.0,
                                                  -1.0 / 362880.0,
                                                  1.0 / 5040.0,
                                                  -1.0 / 120.0,
                                                  1.0 / 6.0,
                                                  -1.0};

  // cos(2 pi t). The fraction of the turn goes to the half turn around 0, where the cosine is even,
  // and there it is the sine a quarter turn on: cos(2 pi g) = -sin(2 pi (g - 1/4)) for the distance
  // g from 0, at most half a turn. The first two subtractions are exact, the third within half a
  // unit of 1/4.
  static Reals cos_turns(Reals t) {
    const Reals f = frac(t);
    const Reals r = f - ((f + kRoundingMagic) - kRoundingMagic);
    const Reals g = std::bit_cast<Reals>(std::bit_cast<Masks>(r) & ~static_cast<int64_t>(kSignBit));
    const Reals a = (g - 0.25) * (2 * kPi);
    return a * negated_sine_series(a * a);
  }

  // The series in Estrin's order, pairs of terms and their sums by powers z^2, z^4 and z^8 side by
  // side: a third of Horner's chain of dependent steps, which kept the processor waiting.
  static Reals negated_sine_series(Reals z) {
    constexpr const double(&c)[12] = kNegatedSineSeries;
    const Reals z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const auto pair = [&](int power) { return c[11 - power] + c[10 - power] * z; };
    const Reals low = pair(0) + pair(2) * z2, middle = pair(4) + pair(6) * z2, high = pair(8) + pair(10) * z2;
    return low + middle * z4 + high * z8;
  }

  // A value limited to the shape's range and stored in the sample type; an
  // integer code takes the lower limit for a NaN, which has no code.
  template <class T>
  static typename V::template Samples<T> sample(Reals value, Reals lo, Reals hi) {
    const Reals limited = V::limited(value, lo, hi);
    if constexpr (std::is_floating_point_v<T>) {
      return V::template stored<T>(limited);
    } else {
      return V::template stored<T>(V::select(limited == limited, limited, lo));
    }
  }

  // Every kLanes samples from their indices; the last, shorter stretch is computed whole and only
  // its own samples kept, so that it gives the bits a full vector would. The indices count on as
  // doubles, exactly below 2^53. The shapes' values come in copies of the caller's: stores of bytes
  // may alias anything else, which would reload them for every vector.
  template <class T, class Values>
  static void fill(T* data, uint64_t begin, uint64_t end, Values values) {
    Reals index = V::broadcast(static_cast<double>(begin)) + iota();
    uint64_t i = begin;
    for (; i + kLanes <= end; i += kLanes, index += kLanes) V::store(data + i, values(index));
    if (i < end) {
      T rest[kLanes];
      V::store(rest, values(index));
      std::memcpy(data + i, rest, (end - i) * sizeof(T));
    }
  }

  template <class T>
  static void symmetric_cosine(const SymmetricCosine<T>& s, uint64_t begin, uint64_t end) {
    const Reals lo = V::broadcast(static_cast<double>(s.min)), hi = V::broadcast(static_cast<double>(s.max));
    fill(s.data, begin, end, [s, lo, hi](Reals index) {
      return sample<T>(s.amplitude * cos_turns(index * s.inverse_period + s.phi) + s.offset, lo, hi);
    });
  }

  template <class T>
  static void asymmetric_cosine(const AsymmetricCosine<T>& s, uint64_t begin, uint64_t end) {
    const Reals lo = V::broadcast(static_cast<double>(s.min)), hi = V::broadcast(static_cast<double>(s.max));
    fill(s.data, begin, end, [s, lo, hi](Reals index) {
      const Reals x = frac(index * s.inverse_period + s.phi);
      const Reals turns = V::select(s.falling > x, x * s.fall, x * s.rise + s.rise_base);
      return sample<T>(s.amplitude * cos_turns(turns) + s.offset, lo, hi);
    });
  }

  template <class T>
  static void triangle(const Triangle<T>& s, uint64_t begin, uint64_t end) {
    const Reals lo = V::broadcast(static_cast<double>(s.min)), hi = V::broadcast(static_cast<double>(s.max));
    fill(s.data, begin, end, [s, lo, hi](Reals index) {
      const Reals x = frac(index * s.inverse_period + s.start);
      return sample<T>(V::select(s.symmetry > x, x * s.rise + s.bottom, s.fall_base - x * s.fall), lo, hi);
    });
  }

  // The levels are stored unchanged: integer codes are chosen as codes, the real levels as doubles,
  // which hold every float exactly.
  template <class T>
  static void square(const Square<T>& s, uint64_t begin, uint64_t end) {
    using Samples = typename V::template Samples<T>;
    if constexpr (std::is_floating_point_v<T>) {
      const Reals low = V::broadcast(static_cast<double>(s.low)), high = V::broadcast(static_cast<double>(s.high));
      fill(s.data, begin, end, [s, low, high](Reals index) {
        return V::template stored<T>(V::select(s.duty > frac(index * s.inverse_period + s.phi), high, low));
      });
    } else {
      const Samples low = Samples{} + s.low, high = Samples{} + s.high;
      fill(s.data, begin, end, [s, low, high](Reals index) {
        const Samples on = __builtin_convertvector(s.duty > frac(index * s.inverse_period + s.phi), Samples);
        return (high & on) | (low & ~on);
      });
    }
  }

  template <class T>
  static constexpr ShapeKernels<T> kShapes = {symmetric_cosine<T>, asymmetric_cosine<T>, triangle<T>, square<T>};

  static constexpr WaveformKernels kKernels = {kShapes<uint8_t>, kShapes<int16_t>, kShapes<uint16_t>, kShapes<float>,
                                               kShapes<double>};
};

}  // namespace
}  // namespace korvex::m
