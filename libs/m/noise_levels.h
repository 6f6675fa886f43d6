// SPDX-License-Identifier: GPL-3.0-or-later
// The noise functions' kernels, per processor level. The generator is
// MT19937; its 624 state words are regenerated and tempered a whole state at
// a time, and the kernels turn such a block of draws into samples.
//
// A real number (and every added noise) takes two consecutive draws, so a
// block of draws makes kValuesPerBlock values and no pair straddles two
// blocks.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace korvex::m {

inline constexpr int kStateWords = 624;
inline constexpr int kValuesPerBlock = kStateWords / 2;

// The integer waveform noise of one call: every code from min to max equally
// likely. Draws in the uneven top remainder of the 32-bit range are thrown
// away; the scaling is above 1, as a 16-bit range has at most 2^16 codes (the
// wider spans that a min above max makes never reach the kernels).
struct CodeRange {
  explicit CodeRange(int32_t lowest, uint32_t span)
      : min(lowest), scaling(UINT32_MAX / (span + 1)), limit((span + 1) * scaling), magic(UINT64_MAX / scaling + 1) {}
  int32_t min;
  uint32_t scaling;
  uint32_t limit;
  // ceil(2^64 / scaling): the high half of magic * draw is draw / scaling for
  // every 32-bit draw.
  uint64_t magic;
};

// The functions of one level. Every level gives the same results bit for bit.
struct NoiseKernels {
  // Regenerates the 624 state words in place and writes their tempered
  // values, the next 624 draws, to draws.
  void (*next_draws)(uint32_t* state, uint32_t* draws);
  // out[i] = c * width + lo, c the real number of draws 2i and 2i + 1;
  // n is at most kValuesPerBlock.
  void (*uniform_f32)(float* out, const uint32_t* draws, uint64_t n, double lo, double width);
  void (*uniform_f64)(double* out, const uint32_t* draws, uint64_t n, double lo, double width);
  // data[i] += c * (a + a) - a, limited to [lo, hi] and stored in the type.
  void (*add_u8)(uint8_t* data, const uint32_t* draws, uint64_t n, double a, double lo, double hi);
  void (*add_i16)(int16_t* data, const uint32_t* draws, uint64_t n, double a, double lo, double hi);
  void (*add_u16)(uint16_t* data, const uint32_t* draws, uint64_t n, double a, double lo, double hi);
  void (*add_f32)(float* data, const uint32_t* draws, uint64_t n, double a, double lo, double hi);
  void (*add_f64)(double* data, const uint32_t* draws, uint64_t n, double a, double lo, double hi);
  // Turns the block's draws into codes min + draw / scaling, throwing away
  // draws at or above limit, until room codes are written or the block is
  // used up; returns the codes written. The range spans fewer than 2^32 codes.
  uint64_t (*codes_u8)(uint8_t* data, uint64_t room, const uint32_t* draws, const struct CodeRange& range);
  uint64_t (*codes_i16)(int16_t* data, uint64_t room, const uint32_t* draws, const struct CodeRange& range);
  uint64_t (*codes_u16)(uint16_t* data, uint64_t room, const uint32_t* draws, const struct CodeRange& range);
};

const NoiseKernels& noise_kernels_sse42();
const NoiseKernels& noise_kernels_avx2();
const NoiseKernels& noise_kernels_avx512();

// The constants of the generator, shared by every form.
namespace mt19937 {
inline constexpr int kShift = 397;
inline constexpr int kFirstPart = kStateWords - kShift;
inline constexpr uint32_t kMatrix = 0x9908b0dfu;
inline constexpr uint32_t kUpper = 0x80000000u;
inline constexpr uint32_t kLower = 0x7fffffffu;
inline constexpr uint32_t kTemperB = 0x9d2c5680u;
inline constexpr uint32_t kTemperC = 0xefc60000u;
}  // namespace mt19937

// One word and one sample at a time: the generic form, and the ends of
// blocks that a vector does not fill. Internal linkage, so that each level's
// copy keeps its own instruction set.
namespace {

inline uint32_t temper_word(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & mt19937::kTemperB;
  y ^= (y << 15) & mt19937::kTemperC;
  return y ^ (y >> 18);
}

// Renews word i from its successor and the word kShift ahead (modulo the
// state) and writes its draw.
inline void renew_word(uint32_t* state, uint32_t* draws, int i) {
  const uint32_t y = (state[i] & mt19937::kUpper) | (state[(i + 1) % kStateWords] & mt19937::kLower);
  const uint32_t far = state[(i + mt19937::kShift) % kStateWords];
  state[i] = far ^ (y >> 1) ^ ((y & 1u) != 0 ? mt19937::kMatrix : 0u);
  draws[i] = temper_word(state[i]);
}

// Two draws make one number in [0, 1) with 53 significant bits.
inline double unit_real(const uint32_t* pair) {
  const double c = (static_cast<double>(pair[0]) + static_cast<double>(pair[1]) * 0x1p32) * 0x1p-64;
  return c < 1.0 ? c : 1.0 - 0x1p-53;
}

// The comparisons let a NaN pass the limits unchanged.
inline double limited_value(double v, double lo, double hi) { return lo > v ? lo : hi < v ? hi : v; }

// Integer codes round to nearest with halves away from zero; the limits are
// codes of T, so every added noise fits (its amplitude is a code, never NaN).
template <class T>
T stored_sample(double limited) {
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(limited);
  } else {
    return static_cast<T>(std::round(limited));
  }
}

template <class T>
void uniform_one(T* out, const uint32_t* pair, double lo, double width) {
  *out = static_cast<T>(unit_real(pair) * width + lo);
}

template <class T>
void add_one(T* data, const uint32_t* pair, double a, double lo, double hi) {
  const double noise = unit_real(pair) * (a + a) - a;
  *data = stored_sample<T>(limited_value(noise + static_cast<double>(*data), lo, hi));
}

template <class T>
uint64_t codes_one_by_one(T* data, uint64_t room, const uint32_t* draws, int count, const CodeRange& range) {
  uint64_t written = 0;
  for (int k = 0; k < count && written < room; ++k) {
    const uint32_t draw = draws[k];
    if (draw >= range.limit) continue;
    const auto quotient = static_cast<uint32_t>((static_cast<unsigned __int128>(range.magic) * draw) >> 64);
    data[written++] = static_cast<T>(range.min + static_cast<int32_t>(quotient));
  }
  return written;
}

}  // namespace

}  // namespace korvex::m
