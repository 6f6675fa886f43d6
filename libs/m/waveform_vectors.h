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

  // std::trunc, exactly: the whole part of the magnitude, taken down where
  // rounding to nearest went up, with the sign put back.
  static Reals trunc(Reals x) {
    const Masks sign = std::bit_cast<Masks>(x) & static_cast<int64_t>(kSignBit);
    const Reals magnitude = std::bit_cast<Reals>(std::bit_cast<Masks>(x) & ~static_cast<int64_t>(kSignBit));
    Reals whole = (magnitude + kTwoTo52) - kTwoTo52;
    whole -= V::select(whole > magnitude, V::broadcast(1.0), V::broadcast(0.0));
    whole = V::select(magnitude < kTwoTo52, whole, magnitude);
    return std::bit_cast<Reals>(std::bit_cast<Masks>(whole) | sign);
  }
  static Reals frac(Reals x) { return x - trunc(x); }

  // The Taylor series of cos a and of sin a / a in z = a^2, highest power first.
  static constexpr double kCosineSeries[] = {1.0 / 20922789888000,
                                             -1.0 / 87178291200,
                                             1.0 / 479001600,
                                             -1.0 / 3628800,
                                             1.0 / 40320,
                                             -1.0 / 720,
                                             1.0 / 24,
                                             -1.0 / 2,
                                             1};
  static constexpr double kSineSeries[] = {1.0 / 355687428096000,
                                           -1.0 / 1307674368000,
                                           1.0 / 6227020800,
                                           -1.0 / 39916800,
                                           1.0 / 362880,
                                           -1.0 / 5040,
                                           1.0 / 120,
                                           -1.0 / 6,
                                           1};
  template <size_t N>
  static Reals horner(const double (&coefficients)[N], Reals z) {
    Reals sum = V::broadcast(coefficients[0]);
    for (size_t k = 1; k < N; ++k) sum = sum * z + coefficients[k];
    return sum;
  }

  // cos(2 pi t). The fraction of the turn goes to the nearest quarter, which
  // leaves at most an eighth of a turn (pi / 4) for the series; both
  // subtractions are exact. To the 16th and 17th power the series stay within
  // 2^-52 of the cosine and the sine there.
  static Reals cos_turns(Reals t) {
    const Reals f = frac(t);
    const Reals rounded = f * 4.0 + kRoundingMagic;
    const Reals quarters = rounded - kRoundingMagic;
    const Reals a = (f - quarters * 0.25) * (2 * kPi);
    const Reals z = a * a;
    const Reals c = horner(kCosineSeries, z), s = a * horner(kSineSeries, z);
    // Quarter q of the turn: cos, -sin, -cos, sin of what is left.
    const Masks quarter = std::bit_cast<Masks>(rounded) & 3;
    const Reals value = V::select((quarter & 1) != 0, s, c);
    const Masks negate = ((quarter + 1) & 2) != 0;
    return std::bit_cast<Reals>(std::bit_cast<Masks>(value) ^ (negate & static_cast<int64_t>(kSignBit)));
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

  // Every kLanes samples from their indices; the last, shorter stretch is
  // computed whole and only its own samples kept, so that it gives the bits a
  // full vector would.
  template <class T, class Values>
  static void fill(T* data, uint64_t begin, uint64_t end, Values values) {
    const Reals lanes = iota();
    uint64_t i = begin;
    for (; i + kLanes <= end; i += kLanes) V::store(data + i, values(V::broadcast(static_cast<double>(i)) + lanes));
    if (i < end) {
      T rest[kLanes];
      V::store(rest, values(V::broadcast(static_cast<double>(i)) + lanes));
      std::memcpy(data + i, rest, (end - i) * sizeof(T));
    }
  }

  template <class T>
  static void symmetric_cosine(const SymmetricCosine<T>& s, uint64_t begin, uint64_t end) {
    const Reals lo = V::broadcast(static_cast<double>(s.min)), hi = V::broadcast(static_cast<double>(s.max));
    fill(s.data, begin, end, [&](Reals index) {
      return sample<T>(s.amplitude * cos_turns(index * s.inverse_period + s.phi) + s.offset, lo, hi);
    });
  }

  template <class T>
  static void asymmetric_cosine(const AsymmetricCosine<T>& s, uint64_t begin, uint64_t end) {
    const Reals lo = V::broadcast(static_cast<double>(s.min)), hi = V::broadcast(static_cast<double>(s.max));
    fill(s.data, begin, end, [&](Reals index) {
      const Reals x = frac(index * s.inverse_period + s.phi);
      const Reals turns = V::select(s.falling > x, x * s.fall, x * s.rise + s.rise_base);
      return sample<T>(s.amplitude * cos_turns(turns) + s.offset, lo, hi);
    });
  }

  template <class T>
  static void triangle(const Triangle<T>& s, uint64_t begin, uint64_t end) {
    const Reals lo = V::broadcast(static_cast<double>(s.min)), hi = V::broadcast(static_cast<double>(s.max));
    fill(s.data, begin, end, [&](Reals index) {
      const Reals x = frac(index * s.inverse_period + s.start);
      return sample<T>(V::select(s.symmetry > x, x * s.rise + s.bottom, s.fall_base - x * s.fall), lo, hi);
    });
  }

  // The levels are stored unchanged: doubles hold every code and float exactly.
  template <class T>
  static void square(const Square<T>& s, uint64_t begin, uint64_t end) {
    const Reals low = V::broadcast(static_cast<double>(s.low)), high = V::broadcast(static_cast<double>(s.high));
    fill(s.data, begin, end, [&](Reals index) {
      return V::template stored<T>(V::select(s.duty > frac(index * s.inverse_period + s.phi), high, low));
    });
  }

  template <class T>
  static constexpr ShapeKernels<T> kShapes = {symmetric_cosine<T>, asymmetric_cosine<T>, triangle<T>, square<T>};

  static constexpr WaveformKernels kKernels = {kShapes<uint8_t>, kShapes<int16_t>, kShapes<uint16_t>, kShapes<float>,
                                               kShapes<double>};
};

}  // namespace
}  // namespace korvex::m
