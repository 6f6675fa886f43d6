// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of a float-to-code conversion, the choice of level and the one-sample-at-a-time form.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/floatcodes/float_code_levels.h"

bool MakeFloatCodeGrid(double min, double max, double low, double high, int32_t bits, bool unsignedCodes,
                       TFloatCodeGrid& grid) {
  constexpr double largest = std::numeric_limits<double>::max();
  const double range = max - min, levels = std::ldexp(1.0, bits);
  if (!(range > 0 && range <= largest) || bits > 32) return false;
  grid.Min = min;
  grid.Max = max;
  grid.Low = low;
  grid.High = high;
  grid.Range = range;
  grid.Levels = levels;
  grid.Flip = unsignedCodes ? uint32_t(1) << (bits - 1) : 0;
  grid.Lo = std::max(low, min);
  grid.Hi = std::min(high, max);
  // Positions times Levels must stay finite for the division the vector forms fall back on to
  // be the generic one, and the scale, too.
  if (range * levels <= largest && levels / range <= largest && grid.Lo <= grid.Hi &&
      (grid.Lo - min) * levels / range <= 0.5) {
    grid.Scale = levels / range;
    grid.ExactScale = std::fma(grid.Scale, range, -levels) == 0;
  }
  return true;
}

namespace {

TFloatCodeLevel DetectFloatCodeLevel() {
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512vl"))
    return TFloatCodeLevel::Avx512;
  if (__builtin_cpu_supports("avx2")) return TFloatCodeLevel::Avx2;
  if (__builtin_cpu_supports("sse4.2")) return TFloatCodeLevel::Sse42;
  return TFloatCodeLevel::Generic;
}

std::atomic<TFloatCodeLevel> g_levelLimit{TFloatCodeLevel::Avx512};

}  // namespace

TFloatCodeLevel ProcessorFloatCodeLevel() {
  static const TFloatCodeLevel level = DetectFloatCodeLevel();
  return level;
}

TFloatCodeLevel FloatCodeLevel() {
  return std::min(ProcessorFloatCodeLevel(), g_levelLimit.load(std::memory_order_relaxed));
}

void LimitFloatCodeLevel(TFloatCodeLevel level) { g_levelLimit.store(level, std::memory_order_relaxed); }

// Taking every sample into [Min, Max] first (NaN to Min) keeps its code, as the codes saturate
// beyond the ends anyway. The position then lies in [0, 2^N], where adding 2^52 rounds it to an
// integer exactly as nearbyint does; only 2^N itself is above the highest code. Less 2^(N-1) it
// fits a signed 32-bit integer, which Flip turns into the stored code.
template <class F, class U>
void FloatsToCodesGeneric(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& g) {
  const double middle = g.Levels / 2;
  for (int64_t i = 0; i < count; ++i) {
    // Through memcpy: Source and Dest may be one buffer read as two types.
    F sample;
    std::memcpy(&sample, src + i * int64_t(sizeof(F)), sizeof sample);
    double v = double(sample);
    // The first two keep NaN, the third turns it into Min.
    v = g.Low > v ? g.Low : v;
    v = g.High < v ? g.High : v;
    v = v > g.Min ? v : g.Min;
    v = v < g.Max ? v : g.Max;
    double x = ((v - g.Min) * g.Levels / g.Range + 0x1p52) - (0x1p52 + middle);
    x = x < middle - 1 ? x : middle - 1;
    const U code = U(uint32_t(int32_t(x)) ^ g.Flip);
    std::memcpy(dst + i * int64_t(sizeof(U)), &code, sizeof code);
  }
}

LUMETRA_INSTANTIATE_FLOAT_CODES(FloatsToCodesGeneric)
