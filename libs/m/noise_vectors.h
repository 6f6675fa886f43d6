// SPDX-License-Identifier: GPL-3.0-or-later
// The noise kernels written once over vectors of a given size; each level's
// file instantiates them with its own width and instruction set. Included
// only by those files: everything here has internal linkage, so each level
// keeps its own copy.
//
// The arithmetic is the generic form's, operation for operation (no fused
// multiply-add, the same order of additions), so every level gives the same
// bits.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "noise_levels.h"

namespace korvex::m {
namespace {

template <class T, int Lanes>
struct LaneVector {
  typedef T type __attribute__((vector_size(Lanes * sizeof(T))));
};

template <int Bytes>
struct NoiseVectors {
  static constexpr int kWords = Bytes / 4;
  static constexpr int kLanes = Bytes / 8;
  using Words = typename LaneVector<uint32_t, kWords>::type;
  using Pairs = typename LaneVector<uint64_t, kLanes>::type;
  using Masks = typename LaneVector<int64_t, kLanes>::type;
  using Reals = typename LaneVector<double, kLanes>::type;
  using Codes = typename LaneVector<int32_t, kLanes>::type;
  template <class T>
  using Samples = typename LaneVector<T, kLanes>::type;

  template <class V, class T>
  static V load(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  template <class V, class T>
  static void store(T* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
  }
  static Reals select(Masks take_a, Reals a, Reals b) {
    return std::bit_cast<Reals>((take_a & std::bit_cast<Masks>(a)) | (~take_a & std::bit_cast<Masks>(b)));
  }
  static Reals broadcast(double x) { return Reals{} + x; }

  static Words temper(Words y) {
    y ^= y >> 11;
    y ^= (y << 7) & mt19937::kTemperB;
    y ^= (y << 15) & mt19937::kTemperC;
    return y ^ (y >> 18);
  }

  // Renews kWords consecutive words from i on; far points kShift words ahead,
  // modulo the state.
  static void renew(uint32_t* state, uint32_t* draws, int i, const uint32_t* far) {
    const Words y = (load<Words>(state + i) & mt19937::kUpper) | (load<Words>(state + i + 1) & mt19937::kLower);
    const Words odd = Words{} - (y & 1u);
    const Words word = load<Words>(far) ^ (y >> 1) ^ (odd & mt19937::kMatrix);
    store(state + i, word);
    store(draws + i, temper(word));
  }

  // Words below kFirstPart read words not yet renewed; the rest read words
  // renewed earlier in the pass, kFirstPart behind, so a vector never reads a
  // word it writes. The last word reads the renewed first one.
  static void next_draws(uint32_t* state, uint32_t* draws) {
    int i = 0;
    for (; i + kWords <= mt19937::kFirstPart; i += kWords) renew(state, draws, i, state + i + mt19937::kShift);
    for (; i < mt19937::kFirstPart; ++i) renew_word(state, draws, i);
    for (; i + kWords < kStateWords; i += kWords) renew(state, draws, i, state + i - mt19937::kFirstPart);
    for (; i < kStateWords; ++i) renew_word(state, draws, i);
  }

  // The real numbers of kLanes pairs of draws, as unit_real gives them.
  static Reals unit_reals(const uint32_t* draws) {
    // A 32-bit value in the mantissa of 2^52 gives it exactly as a double.
    constexpr uint64_t kTwoTo52 = 0x4330000000000000u;
    const Pairs pairs = load<Pairs>(draws);
    const Reals r1 = std::bit_cast<Reals>((pairs & 0xffffffffu) | kTwoTo52) - 0x1p52;
    const Reals r2 = std::bit_cast<Reals>((pairs >> 32) | kTwoTo52) - 0x1p52;
    const Reals c = (r1 + r2 * 0x1p32) * 0x1p-64;
    return select(c < 1.0, c, broadcast(1.0 - 0x1p-53));
  }

  static Reals limited(Reals v, Reals lo, Reals hi) { return select(lo > v, lo, select(hi < v, hi, v)); }

  // Rounds as stored_sample does: the truncated value, moved away from zero
  // when the rest is at least a half.
  template <class T>
  static Samples<T> stored(Reals v) {
    if constexpr (std::is_floating_point_v<T>) {
      return __builtin_convertvector(v, Samples<T>);
    } else {
      const Codes whole = __builtin_convertvector(v, Codes);
      const Reals rest = v - __builtin_convertvector(whole, Reals);
      const Codes up = __builtin_convertvector(rest >= 0.5, Codes);
      const Codes down = __builtin_convertvector(rest <= -0.5, Codes);
      return __builtin_convertvector(whole - up + down, Samples<T>);
    }
  }

  // Integer codes widen through 32 bits, which every level converts in vectors.
  template <class V>
  static Reals widened(V samples) {
    if constexpr (std::is_floating_point_v<decltype(samples[0] + 0)>) {
      return __builtin_convertvector(samples, Reals);
    } else {
      return __builtin_convertvector(__builtin_convertvector(samples, Codes), Reals);
    }
  }

  template <class T>
  static void uniform(T* out, const uint32_t* draws, uint64_t n, double lo, double width) {
    const Reals vlo = broadcast(lo), vwidth = broadcast(width);
    uint64_t i = 0;
    for (; i + kLanes <= n; i += kLanes) store(out + i, stored<T>(unit_reals(draws + 2 * i) * vwidth + vlo));
    for (; i < n; ++i) uniform_one(out + i, draws + 2 * i, lo, width);
  }

  template <class T>
  static void add(T* data, const uint32_t* draws, uint64_t n, double a, double lo, double hi) {
    const Reals va = broadcast(a), vtwice = broadcast(a + a), vlo = broadcast(lo), vhi = broadcast(hi);
    uint64_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
      const Reals x = widened(load<Samples<T>>(data + i));
      const Reals noise = unit_reals(draws + 2 * i) * vtwice - va;
      store(data + i, stored<T>(limited(noise + x, vlo, vhi)));
    }
    for (; i < n; ++i) add_one(data + i, draws + 2 * i, a, lo, hi);
  }

  // A vector of draws none of which is thrown away gives its codes at once;
  // the quotient of two doubles below 2^32 truncates to the exact integer
  // quotient, since it lies at least 2^-32 below the next integer.
  template <class T>
  static uint64_t codes(T* data, uint64_t room, const uint32_t* draws, const CodeRange& range) {
    using Half = typename LaneVector<uint32_t, kLanes>::type;
    constexpr uint64_t kTwoTo52 = 0x4330000000000000u;
    const Reals scaling = broadcast(static_cast<double>(range.scaling));
    const Codes min = Codes{} + range.min;
    uint64_t written = 0;
    int k = 0;
    for (; k + kLanes <= kStateWords && written < room; k += kLanes) {
      const Half block = load<Half>(draws + k);
      if (room - written < kLanes || !all_below(block, range.limit)) {
        written += codes_one_by_one(data + written, room - written, draws + k, kLanes, range);
        continue;
      }
      const Reals draw = std::bit_cast<Reals>(__builtin_convertvector(block, Pairs) | kTwoTo52) - 0x1p52;
      const Codes quotient = __builtin_convertvector(draw / scaling, Codes);
      store(data + written, __builtin_convertvector(quotient + min, Samples<T>));
      written += kLanes;
    }
    return written + codes_one_by_one(data + written, room - written, draws + k, kStateWords - k, range);
  }
  template <class V>
  static bool all_below(V block, uint32_t limit) {
    const auto below = block < limit;
    for (int lane = 0; lane < kLanes; ++lane)
      if (below[lane] == 0) return false;
    return true;
  }

  static constexpr NoiseKernels kKernels = {
      next_draws, uniform<float>, uniform<double>, add<uint8_t>,   add<int16_t>,    add<uint16_t>,
      add<float>, add<double>,    codes<uint8_t>,  codes<int16_t>, codes<uint16_t>,
  };
};

}  // namespace
}  // namespace korvex::m
