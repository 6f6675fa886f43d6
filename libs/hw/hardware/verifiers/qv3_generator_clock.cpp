#include "hardware/verifiers/qv3_generator_clock.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "hardware/verifiers/qv3_sample_clock.h"
#include "hardware/verifiers/same_value.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

constexpr double kPhaseSteps = 8388608.0;  // 2^23: one table period of the DDS accumulator
constexpr uint64_t kTableMax = 262144;
constexpr size_t kLastDdsClock = 14;
constexpr size_t kLastDividedClock = 15;

double ddsClock(size_t k) { return 100e6 / kQV3ClockDividers[k]; }
double dividedBase(size_t k) { return 50e6 / kQV3ClockDividers[k]; }

void computeDds(QV3GeneratorClock& clock, double& frequency, const GeneratorInfo& info) {
  const double a = clampValue(frequency, info.frequencyMin[kFrequencyModeSignal],
                              info.frequencyMax[kFrequencyModeSignal][kSignalSine]);
  // The fastest clock whose phase increment still has m steps of resolution.
  const double steps = a >= 100 ? 1000 : (a >= 1 ? 100 : 10);
  size_t k = 1;
  while (k < kLastDdsClock && ddsClock(k) * steps / kPhaseSteps > a) ++k;
  const uint64_t increment = roundToU64(a * kPhaseSteps / ddsClock(k));
  clock.value = static_cast<uint32_t>(increment & 0xFFFFFF);
  clock.code = static_cast<uint8_t>(0x10 + k);
  clock.counter = 0;
  frequency = ddsClock(k) * static_cast<double>(clock.value) / kPhaseSteps;
}

void computeSampleClock(QV3GeneratorClock& clock, double& frequency, const GeneratorInfo& info) {
  const double b = clampValue(frequency, info.frequencyMin[kFrequencyModeSample],
                              info.frequencyMax[kFrequencyModeSample][kSignalArbitrary]);
  frequency = b;
  clock.counter = 0;
  size_t below = 0;
  for (size_t k = 1; k <= kLastDdsClock; ++k) {
    if (ddsClock(k) <= b) {
      below = k;
      break;
    }
  }
  if (below != 0 && isSameValue(b, ddsClock(below))) {
    clock.code = static_cast<uint8_t>(0x10 + below);
    frequency = ddsClock(below);
    return;
  }
  if (below == 0 && isSameValue(b, ddsClock(kLastDividedClock))) {
    clock.code = 0x1F;
    frequency = ddsClock(kLastDividedClock);
    return;
  }
  if (b > 25e6) {
    clock.code = 0x11;
    frequency = 50e6;
    return;
  }
  // A request of 0 or less reaches no divider; the slowest divided clock is nearest.
  double best = dividedBase(kLastDividedClock) / UINT16_MAX;
  double bestDistance = std::numeric_limits<double>::infinity();
  clock.code = 0x20 + kLastDividedClock;
  clock.counter = UINT16_MAX - 1;
  for (size_t k = 1; k <= kLastDividedClock; ++k) {
    const double ratio = dividedBase(k) / b;
    if (ratio <= 65536) {
      // The counter keeps the low 16 bits; a quotient that wraps to 0 makes no rate.
      const auto n = static_cast<uint16_t>(roundToU64(ratio));
      const double candidate = n == 0 ? std::numeric_limits<double>::infinity() : dividedBase(k) / n;
      if (std::fabs(candidate - b) < bestDistance) {
        bestDistance = std::fabs(candidate - b);
        best = candidate;
        clock.code = static_cast<uint8_t>(0x20 + k);
        // The 10 MHz base (divider 5) counts to n itself, the others to n - 1.
        clock.counter = static_cast<uint16_t>(k == 3 ? n : n - 1);
      }
    }
    if (k < kLastDividedClock && b > dividedBase(k + 1)) break;
  }
  frequency = best;
}

uint32_t addressStep(uint64_t dataLength) {
  if (dataLength == 0) return 0x400000;
  // The table is at most 2^18 samples; lengths outside the 24-bit step range saturate.
  const double exponent = clampValue(23 - std::round(std::log2(static_cast<double>(dataLength))), 0, 23);
  return uint32_t{1} << static_cast<int>(exponent);
}

uint64_t nextPowerOfTwo(uint64_t n) {
  uint64_t power = 1;
  while (power < n) power <<= 1;
  return power;
}

}  // namespace

std::array<uint8_t, 6> QV3GeneratorClock::bytes() const {
  return {static_cast<uint8_t>(value),   static_cast<uint8_t>(value >> 8),  static_cast<uint8_t>(value >> 16), code,
          static_cast<uint8_t>(counter), static_cast<uint8_t>(counter >> 8)};
}

void computeQV3GeneratorClock(QV3GeneratorClock& clock, double& frequency, int32_t frequencyMode, uint64_t dataLength,
                              const GeneratorInfo& info) {
  if (frequencyMode == kFrequencyModeSample) {
    computeSampleClock(clock, frequency, info);
    clock.value = addressStep(dataLength);
  } else {
    computeDds(clock, frequency, info);
  }
}

uint32_t computeQV3DataLength(int32_t signalType, double symmetry, uint64_t dataLength) {
  const double narrower = symmetry > 0.5 ? 1 - symmetry : symmetry;
  const double stretch = narrower > 0 ? 0.5 / narrower : 1000000;
  double samples = 0;
  switch (signalType) {
    case kSignalSine: samples = std::trunc(stretch * std::numbers::pi * 16384); break;
    case kSignalTriangle: samples = std::trunc(2 * stretch * 16384); break;
    case kSignalSquare: return 1024;
    case kSignalDc: return 2;
    case kSignalNoise: return kTableMax;
    case kSignalArbitrary: samples = static_cast<double>(dataLength); break;
    default: throw std::runtime_error("Unsupported signal type");
  }
  return static_cast<uint32_t>(nextPowerOfTwo(static_cast<uint64_t>(clampValue(samples, 2, kTableMax))));
}

}  // namespace korvex::hw
