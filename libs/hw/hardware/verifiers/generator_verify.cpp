#include "hardware/verifiers/generator_verify.h"

#include <algorithm>

#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

// Signal types whose output swings around the offset (all but DC).
constexpr uint64_t kTypesWithAmplitude = 0x77;

bool isValidFrequencyMode(int32_t mode) { return mode == kFrequencyModeSignal || mode == kFrequencyModeSample; }
bool isValidSignalType(int32_t type) { return type >= 0 && type < kSignalTypeCount; }

}  // namespace

double AbstractHardwareGeneratorVerify::verifyAmplitude(double amplitude, int32_t signalType, bool autoRanging,
                                                        uint64_t rangeIndex, double offset, bool outputInvert) const {
  const auto& ranges = info_->amplitudeRanges;
  const double high = autoRanging || rangeIndex >= ranges.size() ? info_->amplitudeMax : ranges[rangeIndex];
  double result = clampValue(amplitude, info_->amplitudeMin, high);
  if (!info_->outputValueLimited) return result;
  const double lowest = info_->outputValueMin;
  const double highest = info_->outputValueMax;
  if (signalType == kSignalPulse) {
    // A pulse leaves the offset in one direction only.
    if (!outputInvert && offset >= 0 && offset + result > highest) result = highest - offset;
    if (outputInvert && offset < 0 && offset - result < lowest) result = offset - lowest;
    return result;
  }
  if (offset - result < lowest) result = offset - lowest;
  if (offset + result > highest) result = highest - offset;
  return result;
}

double AbstractHardwareGeneratorVerify::verifyOffset(double offset, int32_t signalType, double amplitude,
                                                     bool outputInvert) const {
  double result = clampValue(offset, info_->offsetMin, info_->offsetMax);
  if (!info_->outputValueLimited) return result;
  const double lowest = info_->outputValueMin;
  const double highest = info_->outputValueMax;
  if (signalType == kSignalPulse) {
    if (offset < 0 && outputInvert && result - amplitude < lowest) return lowest + amplitude;
    if (offset >= 0 && !outputInvert && result + amplitude > highest) return highest - amplitude;
    return result;
  }
  const double swing = hasBit(kTypesWithAmplitude, signalType) ? amplitude : 0;
  if (result - swing < lowest) result = lowest + swing;
  if (result + swing > highest) result = highest - swing;
  return result;
}

double AbstractHardwareGeneratorVerify::verifyFrequency(double frequency, int32_t frequencyMode, int32_t signalType,
                                                        uint64_t /*dataLength*/, double /*width*/) const {
  if (!isValidFrequencyMode(frequencyMode) || !isValidSignalType(signalType)) return 0;
  return clampValue(frequency, info_->frequencyMin[frequencyMode], info_->frequencyMax[frequencyMode][signalType]);
}

double AbstractHardwareGeneratorVerify::verifyPhase(double phase, int32_t /*signalType*/) const {
  return clampValue(phase, info_->phaseMin, info_->phaseMax);
}

double AbstractHardwareGeneratorVerify::verifySymmetry(double symmetry, int32_t /*signalType*/) const {
  return clampValue(symmetry, info_->symmetryMin, info_->symmetryMax);
}

double AbstractHardwareGeneratorVerify::verifyWidth(double width, int32_t /*signalType*/, double frequency) const {
  if (!(frequency > 0)) return 0;
  // Both the pulse and the gap keep the minimum width.
  return clampValue(width, info_->widthMin, 1 / frequency - info_->widthMin);
}

double AbstractHardwareGeneratorVerify::verifyEdgeTime(double edgeTime, int32_t signalType, double frequency,
                                                       double /*symmetry*/, double width, double otherEdgeTime) const {
  if (signalType != kSignalPulse || !(frequency > 0)) return 0;
  const double limit = 1.6 * std::min(1 / frequency - width, width) - otherEdgeTime;
  if (limit < 0) return 0;
  return clampValue(edgeTime, info_->edgeTimeMin, limit);
}

double AbstractHardwareGeneratorVerify::verifyLeadingEdgeTime(double leadingEdgeTime, int32_t signalType,
                                                              double frequency, double symmetry, double width,
                                                              double trailingEdgeTime) const {
  return verifyEdgeTime(leadingEdgeTime, signalType, frequency, symmetry, width, trailingEdgeTime);
}

double AbstractHardwareGeneratorVerify::verifyTrailingEdgeTime(double trailingEdgeTime, int32_t signalType,
                                                               double frequency, double symmetry, double width,
                                                               double leadingEdgeTime) const {
  return verifyEdgeTime(trailingEdgeTime, signalType, frequency, symmetry, width, leadingEdgeTime);
}

uint64_t AbstractHardwareGeneratorVerify::verifyDataLength(uint64_t dataLength, int32_t /*signalType*/) const {
  return clampCount(dataLength, info_->dataLengthMin, info_->dataLengthMax);
}

uint64_t AbstractHardwareGeneratorVerify::verifyBurstSegmentCount(uint64_t segmentCount, int32_t /*signalType*/,
                                                                  int32_t /*frequencyMode*/, double /*frequency*/,
                                                                  uint64_t dataLength) const {
  // No minimum sample count means every sample may start a segment.
  const uint64_t samplesMin = std::max<uint64_t>(info_->burstSampleCountMin, 1);
  const uint64_t max = std::min(info_->burstSegmentCountMax, dataLength / samplesMin);
  // Without any possible segment count one segment is the nearest the output can play.
  if (segmentCount == 0 || max == 0) return 1;
  const uint64_t n = std::min(segmentCount, max);
  if (dataLength % n == 0) return n;
  // Divisors come in pairs (d, L / d), so walking up to the square root finds
  // the nearest ones on both sides without trying every number.
  uint64_t lower = 1;
  uint64_t upper = max;
  const auto consider = [&](uint64_t divisor) {
    if (divisor > 1 && divisor < n) lower = std::max(lower, divisor);
    if (divisor > n && divisor < max) upper = std::min(upper, divisor);
  };
  for (uint64_t d = 1; d <= dataLength / d; ++d) {
    if (dataLength % d != 0) continue;
    consider(d);
    consider(dataLength / d);
  }
  return upper - n < n - lower ? upper : lower;
}

}  // namespace korvex::hw
