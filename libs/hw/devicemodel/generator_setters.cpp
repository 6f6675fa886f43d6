#include <algorithm>

#include "devicemodel/generator.h"
#include "devicemodel/generator_modes.h"
#include "hardware/verifiers/same_value.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

// The first range at least as large as value, else the last range.
uint64_t rangeIndexFor(const std::vector<double>& ranges, double value) {
  const auto found = std::find_if(ranges.begin(), ranges.end(), [value](double range) { return range >= value; });
  return found == ranges.end() ? ranges.size() - 1 : static_cast<uint64_t>(found - ranges.begin());
}

}  // namespace

std::shared_ptr<AbstractHardwareGeneratorVerify> Generator::verifier() const {
  const auto hardware = hardware_;
  return hardware->getGeneratorVerifier();
}

Generator::Arguments Generator::currentArguments() const {
  const int32_t type = settings_.signalType;
  const bool hasFrequency = typeHas(kTypesWithAmplitude, type) && isFrequencyMode(settings_.frequencyMode);
  const bool hasEdges = typeHas(info_.edgeTimeSignalTypes & kTypesWithEdges, type);
  Arguments current{};
  current.type = type;
  current.frequency = hasFrequency ? settings_.frequency[settings_.frequencyMode] : 0;
  current.frequencyMode = frequencyModesOf(info_, type) != 0 ? settings_.frequencyMode : kFrequencyModeNone;
  current.dataLength = isSupported(type) && typeHas(kTypesWithData, type) ? settings_.dataLength : 0;
  current.width = type == kSignalPulse ? settings_.width : 0;
  current.amplitude = typeHas(kTypesWithAmplitude, type) ? settings_.amplitude : 0;
  current.symmetry = typeHas(kTypesWithSymmetry, type) ? settings_.symmetry : kSymmetric;
  current.leadingEdgeTime = hasEdges ? settings_.leadingEdgeTime : 0;
  current.trailingEdgeTime = hasEdges ? settings_.trailingEdgeTime : 0;
  return current;
}

void Generator::apply(void (AbstractHardwareGenerator::*operation)(const GeneratorSettings&), bool always) {
  if (!always && !settings_.outputEnable) return;
  const auto hardware = hardware_;
  ((*hardware).*operation)(settings_);
}

void Generator::fixMode() {
  const uint64_t allowed = allowedModes(info_, settings_.signalType, settings_.frequencyMode);
  if (allowed == 0 || ((allowed >> settings_.mode) & 1U) != 0) return;
  settings_.mode = lowestBitBelow(allowed, kModeNone);
}

void Generator::reverifyEdgeTimes() {
  if (settings_.signalType != kSignalPulse || !hasEdgeTimes(kSignalPulse)) return;
  const double sum = settings_.leadingEdgeTime + settings_.trailingEdgeTime;
  const Arguments current = currentArguments();
  const auto verify = verifier();
  const double maxLeading =
      verify->verifyLeadingEdgeTime(kLargest, current.type, current.frequency, current.symmetry, current.width, 0);
  const double maxTrailing =
      verify->verifyTrailingEdgeTime(kLargest, current.type, current.frequency, current.symmetry, current.width, 0);
  const double limit = std::max(maxLeading, maxTrailing);
  // Both edges shrink by the same factor, so their ratio survives.
  if (limit < sum && sum > 0) {
    settings_.leadingEdgeTime *= limit / sum;
    settings_.trailingEdgeTime *= limit / sum;
  }
  setLeadingEdgeTime(settings_.leadingEdgeTime);
  setTrailingEdgeTime(settings_.trailingEdgeTime);
}

void Generator::setSignalType(int32_t type) {
  if (!isControllable() || !isSupported(type) || type == settings_.signalType) return;
  settings_.signalType = type;
  // The output window may hold a DC level that a swing around it would leave.
  if (typeHas(kTypesWithAmplitude, type) && info_.outputValueLimited) setOffset(settings_.offset);
  const uint32_t frequencyModes = frequencyModesOf(info_, type);
  if (frequencyModes != 0 && !typeHas(frequencyModes, settings_.frequencyMode)) {
    setFrequencyMode(lowestBitBelow(frequencyModes, kFrequencyModeNone));
  }
  fixMode();
  if (type == kSignalPulse) setWidth();
  reverifyEdgeTimes();
  apply(&AbstractHardwareGenerator::setSignalType);
}

void Generator::setMode(int32_t mode) {
  if (mode < 0 || mode >= kModeNone) return;
  if (((allowedModes(info_, settings_.signalType, settings_.frequencyMode) >> mode) & 1U) != 0) settings_.mode = mode;
}

void Generator::setFrequencyMode(int32_t frequencyMode) {
  if (!isControllable() || !isSupported(settings_.signalType)) return;
  if (!isFrequencyMode(frequencyMode) || !typeHas(frequencyModesOf(info_, settings_.signalType), frequencyMode)) {
    return;
  }
  if (frequencyMode == settings_.frequencyMode) return;
  settings_.frequencyMode = frequencyMode;
  fixMode();
  const double stored = settings_.frequency[frequencyMode];
  if (!isSameValue(verifyFrequency(stored), stored)) {
    setFrequency(stored);
  } else {
    apply(&AbstractHardwareGenerator::setFrequency, true);
  }
}

void Generator::setAmplitude(double amplitude) {
  if (!typeHas(kTypesWithAmplitude, settings_.signalType) || !isControllable() || amplitude < 0) return;
  const double verified = verifyAmplitude(amplitude);
  if (settings_.amplitudeAutoRanging && !info_.amplitudeRanges.empty()) {
    settings_.amplitudeRangeIndex = rangeIndexFor(info_.amplitudeRanges, verified);
  }
  settings_.amplitude = verified;
  apply(&AbstractHardwareGenerator::setAmplitude);
}

void Generator::setAmplitudeRange(double range) {
  if (info_.amplitudeRanges.empty() || !isControllable() || !(range > 0)) return;
  const uint64_t index = rangeIndexFor(info_.amplitudeRanges, range);
  settings_.amplitudeAutoRanging = false;
  if (index == settings_.amplitudeRangeIndex) return;
  settings_.amplitudeRangeIndex = index;
  setAmplitude(settings_.amplitude);
}

void Generator::setAmplitudeAutoRanging(bool autoRanging) {
  if (info_.amplitudeRanges.size() <= 1 || !isControllable() || autoRanging == settings_.amplitudeAutoRanging) return;
  settings_.amplitudeAutoRanging = autoRanging;
  apply(&AbstractHardwareGenerator::setAmplitude);
}

void Generator::setFrequency(double frequency) {
  if (!typeHas(kTypesWithAmplitude, settings_.signalType) || !isControllable() || !(frequency > 0)) return;
  // A type that has a frequency but no frequency mode has nowhere to keep it.
  if (!isFrequencyMode(settings_.frequencyMode)) return;
  settings_.frequency[settings_.frequencyMode] = verifyFrequency(frequency);
  if (settings_.signalType == kSignalPulse) setWidth();
  reverifyEdgeTimes();
  apply(&AbstractHardwareGenerator::setFrequency);
}

void Generator::setOffset(double offset) {
  if (!typeHas(kTypesWithOffset, settings_.signalType) || !isControllable()) return;
  settings_.offset = verifyOffset(offset);
  apply(&AbstractHardwareGenerator::setOffset);
}

void Generator::setOutputInvert(bool invert) {
  if (!isControllable() || invert == settings_.outputInvert) return;
  settings_.outputInvert = invert;
  // As with the output switch, a refusal of the hardware keeps the old flag.
  try {
    apply(&AbstractHardwareGenerator::setOutputInvert, true);
  } catch (...) {
    settings_.outputInvert = !invert;
    return;
  }
  // The output window limits the offset differently when inverted.
  setOffset(getOffset());
}

void Generator::setPhase(double phase) {
  if (!typeHas(info_.phaseSignalTypes & kTypesWithPhase, settings_.signalType) || !isControllable()) return;
  const double verified = verifyPhase(phase);
  if (isSameValue(verified, settings_.phase)) return;
  settings_.phase = verified;
  apply(&AbstractHardwareGenerator::setPhase);
}

void Generator::setSymmetry(double symmetry) {
  if (!typeHas(kTypesWithSymmetry, settings_.signalType) || !isControllable()) return;
  const double verified = verifySymmetry(symmetry);
  if (isSameValue(verified, settings_.symmetry)) return;
  settings_.symmetry = verified;
  reverifyEdgeTimes();
  apply(&AbstractHardwareGenerator::setSymmetry);
}

void Generator::setWidth(double width) {
  if (settings_.signalType != kSignalPulse || !isControllable()) return;
  const double verified = verifyWidth(width);
  if (isSameValue(verified, settings_.width)) return;
  settings_.width = verified;
  reverifyEdgeTimes();
  apply(&AbstractHardwareGenerator::setWidth);
}

void Generator::setWidth() { setWidth(settings_.width); }

void Generator::setLeadingEdgeTime(double edgeTime) {
  if (!typeHas(info_.edgeTimeSignalTypes & kTypesWithEdges, settings_.signalType) || !isControllable()) return;
  const double verified = verifyLeadingEdgeTime(edgeTime);
  if (isSameValue(verified, settings_.leadingEdgeTime)) return;
  settings_.leadingEdgeTime = verified;
  apply(&AbstractHardwareGenerator::setLeadingEdgeTime);
}

void Generator::setTrailingEdgeTime(double edgeTime) {
  if (!typeHas(info_.edgeTimeSignalTypes & kTypesWithEdges, settings_.signalType) || !isControllable()) return;
  const double verified = verifyTrailingEdgeTime(edgeTime);
  if (isSameValue(verified, settings_.trailingEdgeTime)) return;
  settings_.trailingEdgeTime = verified;
  apply(&AbstractHardwareGenerator::setTrailingEdgeTime);
}

void Generator::setBurstCount(uint64_t count) {
  if (getBurstCountMin() == 0) return;
  settings_.burstCount = count == 0 ? 1 : std::min(count, info_.burstCountMax);
}

void Generator::setBurstSampleCount(uint64_t count) {
  if (getBurstSampleCountMax() == 0) return;
  // The upper limit wins over the lower one, as in every clamp of the library.
  settings_.burstSampleCount = std::min(std::max(count, info_.burstSampleCountMin), info_.burstSegmentCountMax);
}

void Generator::setBurstSegmentCount(uint64_t count) {
  if (!hasSegmentGate(settings_.mode, settings_.signalType, settings_.frequencyMode)) return;
  settings_.burstSegmentCount = verifyBurstSegmentCount(count);
}

double Generator::verifyAmplitude(double amplitude) const {
  return verifyAmplitudeEx(amplitude, settings_.signalType, settings_.amplitudeAutoRanging,
                           settings_.amplitudeRangeIndex, settings_.offset, settings_.outputInvert);
}

double Generator::verifyFrequency(double frequency) const {
  const Arguments current = currentArguments();
  return verifyFrequencyEx(frequency, current.frequencyMode, current.type, current.dataLength, current.width);
}

double Generator::verifyOffset(double offset) const {
  const Arguments current = currentArguments();
  return verifyOffsetEx(offset, current.type, current.amplitude, settings_.outputInvert);
}

double Generator::verifyPhase(double phase) const { return verifyPhaseEx(phase, settings_.signalType); }

double Generator::verifySymmetry(double symmetry) const { return verifySymmetryEx(symmetry, settings_.signalType); }

double Generator::verifyWidth(double width) const {
  return verifyWidthEx(width, settings_.signalType, currentArguments().frequency);
}

double Generator::verifyLeadingEdgeTime(double edgeTime) const {
  const Arguments c = currentArguments();
  return verifyLeadingEdgeTimeEx(edgeTime, c.type, c.frequency, c.symmetry, c.width, c.trailingEdgeTime);
}

double Generator::verifyTrailingEdgeTime(double edgeTime) const {
  const Arguments c = currentArguments();
  return verifyTrailingEdgeTimeEx(edgeTime, c.type, c.frequency, c.symmetry, c.width, c.leadingEdgeTime);
}

uint64_t Generator::verifyDataLength(uint64_t length) const { return verifyDataLengthEx(length, settings_.signalType); }

uint64_t Generator::verifyBurstSegmentCount(uint64_t count) const {
  const Arguments c = currentArguments();
  return verifyBurstSegmentCountEx(count, settings_.mode, c.type, c.frequencyMode, c.frequency, c.dataLength);
}

double Generator::verifyAmplitudeEx(double amplitude, int32_t type, bool autoRanging, uint64_t rangeIndex,
                                    double offset, bool outputInvert) const {
  if (!typeHas(kTypesWithAmplitude, type)) return 0;
  return verifier()->verifyAmplitude(amplitude, type, autoRanging, rangeIndex, offset, outputInvert);
}

double Generator::verifyFrequencyEx(double frequency, int32_t frequencyMode, int32_t type, uint64_t dataLength,
                                    double width) const {
  return verifier()->verifyFrequency(frequency, frequencyMode, type, dataLength, width);
}

double Generator::verifyOffsetEx(double offset, int32_t type, double amplitude, bool outputInvert) const {
  return verifier()->verifyOffset(offset, type, amplitude, outputInvert);
}

double Generator::verifyPhaseEx(double phase, int32_t type) const { return verifier()->verifyPhase(phase, type); }

double Generator::verifySymmetryEx(double symmetry, int32_t type) const {
  return verifier()->verifySymmetry(symmetry, type);
}

double Generator::verifyWidthEx(double width, int32_t type, double frequency) const {
  if (type != kSignalPulse || !isSupported(type)) return 0;
  return verifier()->verifyWidth(width, type, frequency);
}

double Generator::verifyLeadingEdgeTimeEx(double edgeTime, int32_t type, double frequency, double symmetry,
                                          double width, double trailingEdgeTime) const {
  if (type != kSignalPulse || !hasEdgeTimes(type)) return 0;
  return verifier()->verifyLeadingEdgeTime(edgeTime, type, frequency, symmetry, width, trailingEdgeTime);
}

double Generator::verifyTrailingEdgeTimeEx(double edgeTime, int32_t type, double frequency, double symmetry,
                                           double width, double leadingEdgeTime) const {
  if (type != kSignalPulse || !hasEdgeTimes(type)) return 0;
  return verifier()->verifyTrailingEdgeTime(edgeTime, type, frequency, symmetry, width, leadingEdgeTime);
}

uint64_t Generator::verifyDataLengthEx(uint64_t length, int32_t type) const {
  return verifier()->verifyDataLength(length, type);
}

uint64_t Generator::verifyBurstSegmentCountEx(uint64_t count, int32_t mode, int32_t type, int32_t frequencyMode,
                                              double frequency, uint64_t dataLength) const {
  if (!hasSegmentGate(mode, type, frequencyMode)) return 0;
  // Only a waveform has a length of its own; a caller's length for another
  // type would only make the divisor search of the verifier run long.
  if (!typeHas(kTypesWithData, type)) dataLength = 0;
  return verifier()->verifyBurstSegmentCount(count, type, frequencyMode, frequency, dataLength);
}

}  // namespace korvex::hw
