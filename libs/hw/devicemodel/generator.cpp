#include "devicemodel/generator.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "devicemodel/generator_modes.h"
#include "devicemodel/raw_samples.h"
#include "hardware/object_io.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

constexpr double kInitialWidth = 1e-6;

const std::shared_ptr<AbstractHardwareGenerator>& requireHardware(
    const std::shared_ptr<AbstractHardwareGenerator>& hardware) {
  if (!hardware) throw std::invalid_argument("Generator without hardware");
  return hardware;
}

bool isBurstSampleMode(int32_t mode) { return mode == kModeBurstSampleCount || mode == kModeBurstSampleCountOutput; }

bool isBurstSegmentMode(int32_t mode) { return mode == kModeBurstSegmentCount || mode == kModeBurstSegmentCountOutput; }

// A capability-code answer: no input, room for the content.
template <typename T>
uint32_t answerCapability(T content, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) {
  if (!io::inputAbsent(input, inputSize)) return kIoBadArguments;
  if (output == nullptr || !io::outputAtLeast(output, outputSize, sizeof(T))) return kIoBadOutput;
  io::write(output, outputSize, content);
  return kIoDone;
}

}  // namespace

Generator::Generator(std::shared_ptr<AbstractHardwareGenerator> hardware)
    : AbstractDevice(requireHardware(hardware)), hardware_(std::move(hardware)), info_(hardware_->getInfo()) {
  buildTriggerInputs(info_.triggerInputs, settings_.triggerInputs);
  buildTriggerOutputs(info_.triggerOutputs, settings_.triggerOutputs);
  settings_.outputEnable = false;
  settings_.outputInvert = false;
  settings_.burstCount = 1;
  settings_.signalType = lowestBitBelow(info_.signalTypes, kSignalTypeCount);
  const uint32_t frequencyModes = frequencyModesOf(info_, settings_.signalType);
  settings_.frequencyMode = lowestBitBelow(frequencyModes, kFrequencyModeNone);
  settings_.mode = lowestBitBelow(allowedModes(info_, settings_.signalType, settings_.frequencyMode), kModeNone);
  settings_.frequency[kFrequencyModeSample] = info_.frequencyMax[kFrequencyModeSample][kSignalArbitrary];
  settings_.amplitudeAutoRanging = info_.amplitudeRanges.size() > 1;
  settings_.amplitudeRangeIndex = info_.amplitudeRanges.empty() ? 0 : info_.amplitudeRanges.size() - 1;
  settings_.width = kInitialWidth;
  settings_.leadingEdgeTime = info_.edgeTimeMin;
  settings_.trailingEdgeTime = info_.edgeTimeMin;
  settings_.dataLength = initialDataLength(kSignalDc, kSymmetric);
  settings_.data.resize(settings_.dataLength * sizeof(uint16_t));
  for (uint64_t i = 0; i < settings_.dataLength; ++i) {
    settings_.data[2 * i] = kRawZeroU16 & 0xFF;
    settings_.data[2 * i + 1] = kRawZeroU16 >> 8;
  }
  setAmplitude(1);
  setFrequency(1000);
  setOffset(0);
  setPhase(0);
  setSymmetry(kSymmetric);
}

bool Generator::isControllable() const {
  const auto hardware = hardware_;
  return hardware->isControllable();
}

bool Generator::isSupported(int32_t type) const { return typeHas(info_.signalTypes, type); }

bool Generator::hasEdgeTimes(int32_t type) const {
  return isSupported(type) && typeHas(info_.edgeTimeSignalTypes & kTypesWithEdges, type);
}

uint32_t Generator::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) {
  switch (code) {
    case 73:
      return answerCapability(static_cast<uint8_t>(info_.outputValueLimited), input, inputSize, output, outputSize);
    case 74: return answerCapability(info_.widthMin, input, inputSize, output, outputSize);
    case 75: return answerCapability(info_.edgeTimeMin, input, inputSize, output, outputSize);
    default: return AbstractDevice::objectIo(code, input, inputSize, output, outputSize);
  }
}

uint64_t Generator::getModes() const { return getModesEx(settings_.signalType, settings_.frequencyMode); }

uint64_t Generator::getModesEx(int32_t type, int32_t frequencyMode) const {
  return allowedModes(info_, type, frequencyMode);
}

double Generator::getAmplitude() const {
  return typeHas(kTypesWithAmplitude, settings_.signalType) ? settings_.amplitude : 0;
}

double Generator::getAmplitudeMinEx(int32_t type) const {
  return isSupported(type) && typeHas(kTypesWithAmplitude, type) ? info_.amplitudeMin : 0;
}

double Generator::getAmplitudeMaxEx(int32_t type) const {
  if (!isSupported(type) || !typeHas(kTypesWithAmplitude, type)) return 0;
  if (info_.amplitudeRanges.size() <= 1 || settings_.amplitudeAutoRanging) return info_.amplitudeMax;
  return getAmplitudeRange();
}

double Generator::getAmplitudeRange() const {
  const auto& ranges = info_.amplitudeRanges;
  if (ranges.empty()) return 0;
  uint64_t index = settings_.amplitudeRangeIndex;
  // While the instrument ranges by itself, only it knows the range in effect.
  if (ranges.size() >= 2 && settings_.amplitudeAutoRanging && settings_.outputEnable) {
    const auto hardware = hardware_;
    index = hardware->getAmplitudeRangeIndex();
  }
  return index < ranges.size() ? ranges[index] : 0;
}

bool Generator::getAmplitudeAutoRanging() const {
  return info_.amplitudeRanges.size() > 1 && settings_.amplitudeAutoRanging;
}

double Generator::getFrequency() const {
  // A type without frequency modes has no frequency to read.
  if (!typeHas(kTypesWithAmplitude, settings_.signalType) || !isFrequencyMode(settings_.frequencyMode)) return 0;
  return settings_.frequency[settings_.frequencyMode];
}

double Generator::getFrequencyMinEx(int32_t frequencyMode, int32_t type) const {
  if (!isSupported(type) || !typeHas(kTypesWithAmplitude, type)) return 0;
  if (!isFrequencyMode(frequencyMode) || !typeHas(frequencyModesOf(info_, type), frequencyMode)) return 0;
  return info_.frequencyMin[frequencyMode];
}

double Generator::getFrequencyMaxEx(int32_t frequencyMode, int32_t type) const {
  if (!isSupported(type) || !typeHas(kTypesWithAmplitude, type)) return 0;
  if (!isFrequencyMode(frequencyMode) || !typeHas(frequencyModesOf(info_, type), frequencyMode)) return 0;
  return info_.frequencyMax[frequencyMode][type];
}

int32_t Generator::getFrequencyMode() const {
  return getFrequencyModes() != 0 ? settings_.frequencyMode : kFrequencyModeNone;
}

uint32_t Generator::getFrequencyModesEx(int32_t type) const {
  return isSupported(type) ? frequencyModesOf(info_, type) : 0;
}

double Generator::getOffset() const { return typeHas(kTypesWithOffset, settings_.signalType) ? settings_.offset : 0; }

double Generator::getOffsetMinEx(int32_t type) const {
  return isSupported(type) && typeHas(kTypesWithOffset, type) ? info_.offsetMin : 0;
}

double Generator::getOffsetMaxEx(int32_t type) const {
  return isSupported(type) && typeHas(kTypesWithOffset, type) ? info_.offsetMax : 0;
}

double Generator::getPhase() const {
  return typeHas(info_.phaseSignalTypes & kTypesWithPhase, settings_.signalType) ? settings_.phase : 0;
}

double Generator::getPhaseMinEx(int32_t type) const {
  return isSupported(type) && typeHas(info_.phaseSignalTypes & kTypesWithPhase, type) ? info_.phaseMin : 0;
}

double Generator::getPhaseMaxEx(int32_t type) const {
  return isSupported(type) && typeHas(info_.phaseSignalTypes & kTypesWithPhase, type) ? info_.phaseMax : 0;
}

double Generator::getSymmetry() const {
  return typeHas(kTypesWithSymmetry, settings_.signalType) ? settings_.symmetry : kSymmetric;
}

double Generator::getSymmetryMinEx(int32_t type) const {
  return isSupported(type) && typeHas(kTypesWithSymmetry, type) ? info_.symmetryMin : kSymmetric;
}

double Generator::getSymmetryMaxEx(int32_t type) const {
  return isSupported(type) && typeHas(kTypesWithSymmetry, type) ? info_.symmetryMax : kSymmetric;
}

double Generator::getWidth() const { return settings_.signalType == kSignalPulse ? settings_.width : 0; }

double Generator::getWidthMin() const {
  const Arguments current = currentArguments();
  return getWidthMinEx(current.type, current.frequency);
}

double Generator::getWidthMax() const {
  const Arguments current = currentArguments();
  return getWidthMaxEx(current.type, current.frequency);
}

double Generator::getWidthMaxEx(int32_t type, double frequency) const {
  return verifyWidthEx(kLargest, type, frequency);
}

double Generator::getLeadingEdgeTime() const {
  return typeHas(info_.edgeTimeSignalTypes & kTypesWithEdges, settings_.signalType) ? settings_.leadingEdgeTime : 0;
}

double Generator::getTrailingEdgeTime() const {
  return typeHas(info_.edgeTimeSignalTypes & kTypesWithEdges, settings_.signalType) ? settings_.trailingEdgeTime : 0;
}

double Generator::getLeadingEdgeTimeMin() const { return verifyLeadingEdgeTime(0); }
double Generator::getLeadingEdgeTimeMax() const { return verifyLeadingEdgeTime(kLargest); }
double Generator::getTrailingEdgeTimeMin() const { return verifyTrailingEdgeTime(0); }
double Generator::getTrailingEdgeTimeMax() const { return verifyTrailingEdgeTime(kLargest); }

double Generator::getLeadingEdgeTimeMinEx(int32_t type, double frequency, double symmetry, double width,
                                          double trailingEdgeTime) const {
  return verifyLeadingEdgeTimeEx(0, type, frequency, symmetry, width, trailingEdgeTime);
}

double Generator::getLeadingEdgeTimeMaxEx(int32_t type, double frequency, double symmetry, double width,
                                          double trailingEdgeTime) const {
  return verifyLeadingEdgeTimeEx(kLargest, type, frequency, symmetry, width, trailingEdgeTime);
}

double Generator::getTrailingEdgeTimeMinEx(int32_t type, double frequency, double symmetry, double width,
                                           double leadingEdgeTime) const {
  return verifyTrailingEdgeTimeEx(0, type, frequency, symmetry, width, leadingEdgeTime);
}

double Generator::getTrailingEdgeTimeMaxEx(int32_t type, double frequency, double symmetry, double width,
                                           double leadingEdgeTime) const {
  return verifyTrailingEdgeTimeEx(kLargest, type, frequency, symmetry, width, leadingEdgeTime);
}

uint64_t Generator::getDataLengthEx(int32_t type) const {
  return isSupported(type) && typeHas(kTypesWithData, type) ? settings_.dataLength : 0;
}

uint64_t Generator::getDataLengthMinEx(int32_t type) const {
  return isSupported(type) && typeHas(kTypesWithData, type) ? info_.dataLengthMin : 0;
}

uint64_t Generator::getDataLengthMaxEx(int32_t type) const {
  return isSupported(type) && typeHas(kTypesWithData, type) ? info_.dataLengthMax : 0;
}

uint64_t Generator::getBurstCount() const { return getBurstCountMin() != 0 ? settings_.burstCount : 0; }

uint64_t Generator::getBurstCountMinEx(int32_t mode) const { return getBurstCountMaxEx(mode) > 0 ? 1 : 0; }

uint64_t Generator::getBurstCountMaxEx(int32_t mode) const {
  return mode == kModeBurstCount && typeHas(static_cast<uint32_t>(info_.modes), kModeBurstCount) ? info_.burstCountMax
                                                                                                 : 0;
}

uint64_t Generator::getBurstSampleCount() const {
  const int32_t mode = settings_.mode;
  return isBurstSampleMode(mode) && ((info_.modes >> mode) & 1U) != 0 && info_.burstSegmentCountMax > 0
             ? settings_.burstSampleCount
             : 0;
}

uint64_t Generator::getBurstSampleCountMinEx(int32_t mode) const {
  return isBurstSampleMode(mode) && ((info_.modes >> mode) & 1U) != 0 && info_.burstSegmentCountMax > 0
             ? info_.burstSampleCountMin
             : 0;
}

uint64_t Generator::getBurstSampleCountMaxEx(int32_t mode) const {
  // The segment count limit also bounds the samples of a burst.
  return isBurstSampleMode(mode) && ((info_.modes >> mode) & 1U) != 0 ? info_.burstSegmentCountMax : 0;
}

bool Generator::hasSegmentGate(int32_t mode, int32_t type, int32_t frequencyMode) const {
  return isBurstSegmentMode(mode) && ((allowedModes(info_, type, frequencyMode) >> mode) & 1U) != 0 &&
         info_.burstSegmentCountMax > 0;
}

uint64_t Generator::getBurstSegmentCount() const {
  return hasSegmentGate(settings_.mode, settings_.signalType, settings_.frequencyMode) ? settings_.burstSegmentCount
                                                                                       : 0;
}

uint64_t Generator::getBurstSegmentCountMinEx(int32_t mode) const {
  return isBurstSegmentMode(mode) && ((info_.modes >> mode) & 1U) != 0 && info_.burstSegmentCountMax > 0 ? 1 : 0;
}

uint64_t Generator::getBurstSegmentCountMax() const {
  return verifyBurstSegmentCount(std::numeric_limits<uint64_t>::max());
}

uint64_t Generator::getBurstSegmentCountMaxEx(int32_t mode, int32_t type, int32_t frequencyMode, double frequency,
                                              uint64_t dataLength) const {
  return verifyBurstSegmentCountEx(std::numeric_limits<uint64_t>::max(), mode, type, frequencyMode, frequency,
                                   dataLength);
}

}  // namespace korvex::hw
