// SPDX-License-Identifier: GPL-3.0-or-later
// Small numeric helpers shared by the setting verifiers.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "hardware/verifiers/capabilities.h"

namespace korvex::hw {

// The largest request: a verifier answers it with the highest value it allows.
inline constexpr double kLargest = std::numeric_limits<double>::max();

// Raises x to lo, then lowers it to hi (hi wins when lo > hi). A NaN request
// becomes lo, the nearest value an instrument can be asked for.
inline double clampValue(double x, double lo, double hi) {
  if (!(x >= lo)) x = lo;
  if (x > hi) x = hi;
  return x;
}

inline uint64_t clampCount(uint64_t x, uint64_t lo, uint64_t hi) {
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  return x;
}

// Nearest integer, halves away from zero, saturated to [0, 2^64 - 1]; NaN gives 0.
inline uint64_t roundToU64(double x) {
  const double r = std::round(x);
  if (!(r > 0)) return 0;
  if (r >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(r);
}

// Nearest integer, halves away from zero, saturated to [lo, hi]; NaN gives 0
// (callers whose range excludes 0 clamp again).
inline int64_t roundSaturated(double x, int64_t lo, int64_t hi) {
  if (std::isnan(x)) return 0;
  const double r = std::round(x);
  if (r <= static_cast<double>(lo)) return lo;
  if (r >= static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(r);
}

// Whether bit n of a capability mask is set; ordinals outside the mask are not.
inline bool hasBit(uint64_t mask, int64_t n) { return n >= 0 && n < 64 && ((mask >> n) & 1U) != 0; }

// Bytes a sample of r bits occupies in instrument memory.
inline uint64_t storageBytes(uint8_t resolution) { return (resolution + 7U) / 8U; }

// Bytes a sample of r bits occupies on the way to the computer.
inline uint64_t transferBytes(uint8_t resolution) { return resolution > 8 ? 2 : 1; }

// Streaming is limited by the data rate, so each resolution's fastest stream
// rate is that rate over the bytes one sample takes on the way.
inline void fillStreamSampleRateMax(OscilloscopeInfo& info) {
  auto& rates = info.sampleRateMax[kMeasureModeStream];
  rates.clear();
  for (const uint8_t resolution : info.resolutions)
    rates.push_back(info.streamDataRateMax / static_cast<double>(transferBytes(resolution)));
}

inline uint64_t countEnabled(const ChannelEnables& enables) {
  uint64_t count = 0;
  for (const bool enabled : enables) count += enabled ? 1 : 0;
  return count;
}

inline bool isEnabled(const ChannelEnables& enables, uint64_t channel) {
  return channel < enables.size() && enables[channel];
}

// Rounds x to the nearest multiple of 1 / stepsPerUnit, halves away from zero;
// dividing by the step count keeps decimal steps such as 0.001 exact.
inline double roundToSteps(double x, double stepsPerUnit) { return std::round(x * stepsPerUnit) / stepsPerUnit; }

}  // namespace korvex::hw
