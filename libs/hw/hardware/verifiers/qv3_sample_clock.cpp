#include "hardware/verifiers/qv3_sample_clock.h"

#include <cmath>

#include "hardware/verifiers/same_value.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

constexpr double kBaseClock = 50e6;

double fixedRate(size_t k) { return kBaseClock / kQV3ClockDividers[k]; }

struct ResolutionFactors {
  double oversampling;
  double topRate;
};

// Enhanced resolutions oversample the converter, so they ask the clock for a
// multiple of the requested rate.
ResolutionFactors factorsOf(uint8_t resolution) {
  switch (resolution) {
    case 8: return {0.5, 100e6};
    case 14: return {16, 3.125e6};
    case 16: return {256, 195312.5};
    default: return {1, 50e6};
  }
}

}  // namespace

uint32_t computeQV3SampleClock(double& sampleRate, uint8_t resolution) {
  const ResolutionFactors factors = factorsOf(resolution);
  const double clock = sampleRate * factors.oversampling;
  if (clock >= kBaseClock) {
    sampleRate = factors.topRate;
    return 0;
  }
  for (size_t k = 0; k < kQV3ClockDividers.size(); ++k) {
    if (isSameValue(clock, fixedRate(k))) {
      sampleRate = clock / factors.oversampling;
      return 0x20 | static_cast<uint32_t>(k << 1);
    }
  }
  size_t count = 1;
  for (size_t k = 1; k < kQV3ClockDividers.size(); ++k) {
    if (fixedRate(k) > clock) count = k;
  }
  double best = fixedRate(1);
  double bestDistance = kBaseClock;
  uint32_t bestCode = 0x40 | (1 << 1);
  for (size_t k = 1; k <= count; ++k) {
    // The counter register keeps the low 16 bits of the quotient. A request of
    // 0 or less has no quotient; the full counter makes the slowest rate.
    const uint64_t quotient = clock > 0 ? roundToU64(fixedRate(k) / clock) : UINT64_MAX;
    auto counter = static_cast<uint16_t>(quotient);
    if (counter == 0) counter = 1;
    const double candidate = fixedRate(k) / counter;
    const double distance = std::fabs(candidate - clock);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
      const uint32_t field = k == 3 ? counter : counter - 1U;
      bestCode = 0x40 | static_cast<uint32_t>(k << 1) | (field << 16);
    }
  }
  sampleRate = best / factors.oversampling;
  return bestCode;
}

}  // namespace korvex::hw
