// SPDX-License-Identifier: GPL-3.0-or-later
// Construction, capability queries, verifications and setters of the
// oscilloscope; the measurement cycle lives in oscilloscope_measurement.cpp.
#include "devicemodel/oscilloscope.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "devicemodel/hw_routines.h"
#include "devicemodel/oscilloscope_channel.h"
#include "hardware/object_io.h"
#include "hardware/verifiers/same_value.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {
namespace {

constexpr double kTimeoutLongest = 31536000;  // 365 days
constexpr double kTimeoutStepsPerSecond = 100;

// The lowest bit among bits 0 to count - 1 of mask, count when none is set.
int32_t lowestBit(uint64_t mask, int32_t count) {
  for (int32_t n = 0; n < count; ++n) {
    if (hasBit(mask, n)) return n;
  }
  return count;
}

bool isMinusOne(double t) {
  return std::isfinite(t) && std::fabs(t + 1) <= std::ldexp(1.0, -52) * std::max(std::fabs(t), 1.0);
}

OscilloscopeChannelSettings initialChannelSettings(const ChannelInfo& info, bool first) {
  OscilloscopeChannelSettings s;
  s.bandwidthIndex = info.bandwidths.empty() ? 0 : info.bandwidths.size() - 1;
  s.coupling = lowestBit(info.couplings, kCouplingCount);
  const bool hasRanges = s.coupling < kCouplingCount && !info.ranges[s.coupling].empty();
  s.rangeIndex = hasRanges ? info.ranges[s.coupling].size() - 1 : 0;
  s.earthlockThreshold = 0.03;
  s.triggerEnabled = first;
  s.triggerKind = lowestBit(info.triggerKinds, kTriggerKindNone);
  s.triggerLevels = {0.5, 0.45};
  s.triggerHystereses = {0.05, 0.05};
  s.triggerCondition = 2;
  s.triggerTimes = {0.001, 0.002};
  return s;
}

}  // namespace

Oscilloscope::Oscilloscope(std::shared_ptr<AbstractHardwareOscilloscope> hardware, bool ignoreHardwareEvents)
    : AbstractDevice(hardware),
      hardware_(std::move(hardware)),
      info_(hardware_->getInfo()),
      ignoreHardwareEvents_(ignoreHardwareEvents) {
  auto& s = settings_;
  s.measureMode = hasBit(info_.measureModes, kMeasureModeBlock)    ? kMeasureModeBlock
                  : hasBit(info_.measureModes, kMeasureModeStream) ? kMeasureModeStream
                                                                   : kMeasureModeNone;
  s.clockSource = 1;
  s.clockOutput = 0;
  s.recordLength = 5000;
  s.resolution = info_.resolutions.empty() ? 0 : info_.resolutions.front();
  autoResolutionModes_ = info_.resolutions.size() < 2 ? 1 : 7;
  autoResolutionMode_ = info_.resolutions.size() > 1 ? kAutoResolutionNative : kAutoResolutionDisabled;
  if (isModeSupported(s.measureMode) && !info_.sampleRateMax[s.measureMode].empty()) {
    s.sampleRate = info_.sampleRateMax[s.measureMode].front();
  }
  s.segmentCount = isBlockMode() ? verifier()->verifySegmentCount(1, 5000, ChannelEnables{}) : 0;
  s.triggerTimeout = 0.1;

  buildTriggerInputs(info_.triggerInputs, s.triggerInputs);
  buildTriggerOutputs(info_.triggerOutputs, s.triggerOutputs);

  // Reserved once: every channel keeps a reference to its entry.
  s.channels.reserve(info_.channels.size());
  channels_.reserve(info_.channels.size());
  for (size_t n = 0; n < info_.channels.size(); ++n) {
    s.channels.push_back(initialChannelSettings(info_.channels[n], n == 0));
    channels_.push_back(
        std::make_unique<OscilloscopeChannel>(*this, static_cast<uint16_t>(n), info_.channels[n], s.channels.back()));
  }

  setSampleRate(s.sampleRate);
  setRecordLength(s.recordLength);
  if (isBlockMode()) {
    s.segmentCount = verifier()->verifySegmentCount(s.segmentCount, s.recordLength, channelEnables());
    reapplyTimingAfterRateChange();
  }
  for (auto& channel : channels_) {
    if (channel->canEnable()) channel->setEnabled(true);
    channel->fixTriggerCondition();
    channel->reverifyTriggerTimes();
  }
}

std::shared_ptr<AbstractHardwareOscilloscopeVerify> Oscilloscope::verifier() const {
  auto verifier = std::dynamic_pointer_cast<AbstractHardwareOscilloscopeVerify>(hardware_->getVerifier());
  if (!verifier) throw std::runtime_error("No oscilloscope verifier");
  return verifier;
}

bool Oscilloscope::isModeSupported(int32_t measureMode) const {
  return (measureMode == kMeasureModeStream || measureMode == kMeasureModeBlock) &&
         hasBit(info_.measureModes, measureMode);
}

bool Oscilloscope::isInputAvailable(const TriggerInput& input) {
  return isInputAvailableEx(input, settings_.measureMode);
}

bool Oscilloscope::isInputAvailableEx(const TriggerInput& /*input*/, int32_t measureMode) {
  return measureMode == kMeasureModeBlock;
}

bool Oscilloscope::isResolutionEnhanced() const {
  const auto& list = info_.resolutions;
  const auto found = std::find(list.begin(), list.end(), settings_.resolution);
  if (found == list.end()) throw std::out_of_range("value not found");
  const auto index = static_cast<size_t>(found - list.begin());
  return index < info_.resolutionEnhanced.size() && info_.resolutionEnhanced[index];
}

bool Oscilloscope::isResolutionEnhancedEx(uint8_t resolution) const {
  const auto& list = info_.resolutions;
  const auto index = static_cast<size_t>(std::find(list.begin(), list.end(), resolution) - list.begin());
  return index < list.size() && index < info_.resolutionEnhanced.size() && info_.resolutionEnhanced[index];
}

std::vector<double> Oscilloscope::getClockSourceFrequenciesEx(int32_t source) const {
  return source == 0 && hasBit(info_.clockSources, 0) ? info_.clockSourceFrequencies : std::vector<double>{};
}

double Oscilloscope::getClockSourceFrequency() const {
  const auto& list = info_.clockSourceFrequencies;
  const uint64_t index = settings_.clockSourceFrequencyIndex;
  return settings_.clockSource == 0 && index < list.size() ? list[index] : 0;
}

std::vector<double> Oscilloscope::getClockOutputFrequenciesEx(int32_t output) const {
  return output == 2 && hasBit(info_.clockOutputs, 2) ? info_.clockOutputFrequencies : std::vector<double>{};
}

double Oscilloscope::getClockOutputFrequency() const {
  const auto& list = info_.clockOutputFrequencies;
  const uint64_t index = settings_.clockOutputFrequencyIndex;
  return settings_.clockOutput == 2 && index < list.size() ? list[index] : 0;
}

uint64_t Oscilloscope::getRecordLengthMaxEx(int32_t measureMode) const {
  return isModeSupported(measureMode) ? info_.recordLengthMax[measureMode] : 0;
}

double Oscilloscope::getSampleRateMax() const {
  if (!isModeSupported(settings_.measureMode)) return 0;
  const auto& rates = info_.sampleRateMax[settings_.measureMode];
  if (rates.empty()) return 0;
  if (autoResolutionMode_ == kAutoResolutionDisabled) {
    const auto& list = info_.resolutions;
    const auto index = static_cast<size_t>(std::find(list.begin(), list.end(), settings_.resolution) - list.begin());
    return index < rates.size() ? rates[index] : 0;
  }
  double best = 0;
  for (size_t i = 0; i < rates.size(); ++i) {
    const bool enhanced = i < info_.resolutionEnhanced.size() && info_.resolutionEnhanced[i];
    if (autoResolutionMode_ == kAutoResolutionNative && enhanced) continue;
    best = std::max(best, rates[i]);
  }
  return best;
}

uint32_t Oscilloscope::getSegmentCountMaxEx(int32_t measureMode) const {
  return measureMode == kMeasureModeBlock ? info_.segmentCountMax : 0;
}

bool Oscilloscope::hasTriggerEx(int32_t measureMode) const {
  return measureMode == kMeasureModeBlock && isModeSupported(measureMode);
}

bool Oscilloscope::hasPresamplesValidEx(int32_t measureMode) const {
  return hasTriggerEx(measureMode) && info_.hasPresamplesValid;
}

bool Oscilloscope::hasTriggerDelayEx(int32_t measureMode) const {
  return measureMode == kMeasureModeBlock &&
         verifier()->verifyTriggerDelay(kLargest, kMeasureModeBlock, settings_.sampleRate) > 0;
}

double Oscilloscope::getTriggerDelayMaxEx(int32_t measureMode, double sampleRate) const {
  return verifier()->verifyTriggerDelay(kLargest, measureMode, sampleRate);
}

double Oscilloscope::getTriggerTimeout() const {
  if (!isBlockMode()) return 0;
  return softwareTimeout_ ? requestedTimeout_ : settings_.triggerTimeout;
}

OscilloscopeChannel* Oscilloscope::getChannel(uint16_t index) const {
  return index < channels_.size() ? channels_[index].get() : nullptr;
}

uint64_t Oscilloscope::getValidPreSampleCount() const {
  const auto hardware = hardware_;
  return hardware->getValidPreSampleCount();
}

uint64_t Oscilloscope::verifyRecordLength(uint64_t recordLength) const {
  return verifyRecordLengthEx(recordLength, settings_.measureMode, settings_.resolution, channelEnables());
}

uint64_t Oscilloscope::verifyRecordLengthEx(uint64_t recordLength, int32_t measureMode, uint8_t resolution,
                                            const ChannelEnables& enables) const {
  return isModeSupported(measureMode) ? verifier()->verifyRecordLength(recordLength, measureMode, resolution, enables)
                                      : 0;
}

double Oscilloscope::verifySampleRate(double sampleRate) const {
  return verifySampleRateEx(sampleRate, settings_.measureMode, settings_.resolution, channelEnables());
}

double Oscilloscope::verifySampleRateEx(double sampleRate, int32_t measureMode, uint8_t resolution,
                                        const ChannelEnables& enables) const {
  return isModeSupported(measureMode) ? verifier()->verifySampleRate(sampleRate, measureMode, resolution, enables) : 0;
}

void Oscilloscope::verifySampleRatesEx(double* sampleRates, uint64_t count, int32_t measureMode,
                                       int32_t autoResolutionMode, uint8_t resolution,
                                       const ChannelEnables& enables) const {
  verifier()->verifySampleRates(sampleRates, count, measureMode, autoResolutionMode, resolution, enables);
}

uint32_t Oscilloscope::verifySegmentCount(uint32_t segmentCount) const {
  return verifySegmentCountEx(segmentCount, settings_.measureMode, settings_.recordLength, channelEnables());
}

uint32_t Oscilloscope::verifySegmentCountEx(uint32_t segmentCount, int32_t measureMode, uint64_t recordLength,
                                            const ChannelEnables& enables) const {
  return measureMode == kMeasureModeBlock ? verifier()->verifySegmentCount(segmentCount, recordLength, enables) : 0;
}

double Oscilloscope::verifyTriggerDelay(double delay) const {
  return verifyTriggerDelayEx(delay, settings_.measureMode, settings_.sampleRate);
}

double Oscilloscope::verifyTriggerDelayEx(double delay, int32_t measureMode, double sampleRate) const {
  return verifier()->verifyTriggerDelay(delay, measureMode, sampleRate);
}

double Oscilloscope::verifyTriggerTimeout(double timeout) const {
  return isBlockMode() ? timeoutRule(timeout, settings_.sampleRate) : 0;
}

double Oscilloscope::verifyTriggerTimeoutEx(double timeout, int32_t measureMode, double sampleRate) const {
  return hasTriggerEx(measureMode) ? timeoutRule(timeout, sampleRate) : 0;
}

double Oscilloscope::hardwareTimeoutMax(double sampleRate) const {
  return verifier()->verifyTriggerTimeout(kLargest, kMeasureModeBlock, sampleRate);
}

// A time-out longer than the hardware can time is kept as requested (timed in
// software after the start) instead of being clipped.
double Oscilloscope::timeoutRule(double timeout, double sampleRate) const {
  const double hardwareMax = hardwareTimeoutMax(sampleRate);
  if (std::isnan(timeout) || isMinusOne(timeout) || !(timeout > hardwareMax)) {
    return verifier()->verifyTriggerTimeout(timeout, kMeasureModeBlock, sampleRate);
  }
  return roundToSteps(std::min(timeout, kTimeoutLongest), kTimeoutStepsPerSecond);
}

void Oscilloscope::storeTimeout(double result, double sampleRate) {
  if (std::isnan(result) || isMinusOne(result) || !(result > hardwareTimeoutMax(sampleRate))) {
    softwareTimeout_ = false;
    settings_.triggerTimeout = result;
    return;
  }
  softwareTimeout_ = true;
  requestedTimeout_ = result;
  settings_.triggerTimeout = -1;
}

void Oscilloscope::reapplyTimingAfterRateChange() {
  if (!hasTrigger()) return;
  const double rate = settings_.sampleRate;
  if (verifier()->verifyTriggerDelay(kLargest, kMeasureModeBlock, rate) > 0) {
    settings_.triggerDelay = verifier()->verifyTriggerDelay(settings_.triggerDelay, settings_.measureMode, rate);
  }
  const double requested = softwareTimeout_ ? requestedTimeout_ : settings_.triggerTimeout;
  storeTimeout(timeoutRule(requested, rate), rate);
}

void Oscilloscope::dropUnavailableTriggers() {
  for (auto& channel : channels_) channel->dropUnavailableTrigger();
}

void Oscilloscope::setMeasureMode(int32_t measureMode) {
  if (!isModeSupported(measureMode) || measureMode == settings_.measureMode) return;
  settings_.measureMode = measureMode;
  setRecordLength(settings_.recordLength);
  setSampleRate(settings_.sampleRate);
}

void Oscilloscope::setResolution(uint8_t resolution) {
  const auto& list = info_.resolutions;
  if (std::find(list.begin(), list.end(), resolution) == list.end()) return;
  autoResolutionMode_ = kAutoResolutionDisabled;
  if (resolution == settings_.resolution) return;
  settings_.resolution = resolution;
  setRecordLength(settings_.recordLength);
  setSampleRate(settings_.sampleRate);
  dropUnavailableTriggers();
}

void Oscilloscope::setAutoResolutionMode(int32_t mode) {
  if (!hasBit(autoResolutionModes_, mode) || mode == autoResolutionMode_) return;
  autoResolutionMode_ = mode;
  if (mode == kAutoResolutionNative || mode == kAutoResolutionAll) setSampleRate(settings_.sampleRate);
}

void Oscilloscope::setSampleRate(double sampleRate) {
  auto& s = settings_;
  if (autoResolutionMode_ == kAutoResolutionNative || autoResolutionMode_ == kAutoResolutionAll) {
    s.resolution = verifier()->chooseResolution(sampleRate, s.measureMode, autoResolutionMode_, channelEnables());
  }
  const double verified = verifySampleRate(sampleRate);
  if (isSameValue(verified, s.sampleRate)) return;
  s.sampleRate = verified;
  reapplyTimingAfterRateChange();
  for (auto& channel : channels_) {
    channel->dropUnavailableTrigger();
    channel->reverifyTriggerTimes();
  }
}

void Oscilloscope::setRecordLength(uint64_t recordLength) {
  const uint64_t verified = verifyRecordLength(recordLength);
  if (verified == settings_.recordLength) return;
  settings_.recordLength = verified;
  if (isBlockMode()) {
    settings_.segmentCount = verifier()->verifySegmentCount(settings_.segmentCount, verified, channelEnables());
  }
}

void Oscilloscope::setSegmentCount(uint32_t segmentCount) {
  if (!isBlockMode()) return;
  settings_.segmentCount = verifier()->verifySegmentCount(segmentCount, settings_.recordLength, channelEnables());
}

void Oscilloscope::setPreSampleRatio(double ratio) {
  if (ratio >= 0 && ratio <= 1) settings_.preSampleRatio = ratio;
}

void Oscilloscope::setPresamplesValid(bool valid) {
  if (hasPresamplesValid()) settings_.presamplesValid = valid;
}

void Oscilloscope::setClockSource(int32_t source) {
  if (hasBit(info_.clockSources, source)) settings_.clockSource = source;
}

void Oscilloscope::setClockSourceFrequency(double frequency) {
  if (settings_.clockSource != 0 || info_.clockSourceFrequencies.empty()) return;
  settings_.clockSourceFrequencyIndex = nearestEntryIndex(info_.clockSourceFrequencies, frequency);
}

void Oscilloscope::setClockOutput(int32_t output) {
  if (hasBit(info_.clockOutputs, output)) settings_.clockOutput = output;
}

void Oscilloscope::setClockOutputFrequency(double frequency) {
  if (settings_.clockOutput != 2 || info_.clockOutputFrequencies.empty()) return;
  settings_.clockOutputFrequencyIndex = nearestEntryIndex(info_.clockOutputFrequencies, frequency);
}

void Oscilloscope::setTriggerDelay(double delay) {
  if (hasTrigger() && hasTriggerDelay()) settings_.triggerDelay = verifyTriggerDelay(delay);
}

void Oscilloscope::setTriggerTimeout(double timeout) {
  if (hasTrigger()) storeTimeout(timeoutRule(timeout, settings_.sampleRate), settings_.sampleRate);
}

void Oscilloscope::reverifyAfterEnableChange() {
  setRecordLength(settings_.recordLength);
  setSampleRate(settings_.sampleRate);
  dropUnavailableTriggers();
}

uint32_t Oscilloscope::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                uint32_t* outputSize) {
  switch (code) {
    case 0x50012: {
      if (!io::inputAbsent(input, inputSize)) return kIoBadArguments;
      if (!io::outputNone(output, outputSize)) return kIoBadOutput;
      const auto hardware = hardware_;
      return hardware->start(settings_, true) ? kIoDone : kIoNotAvailable;
    }
    case 0x50014:
      if (!io::inputExactly(input, inputSize, 1)) return kIoBadArguments;
      if (!io::outputNone(output, outputSize)) return kIoBadOutput;
      allowStartWithoutChannels_ = io::readByte(input) != 0;
      return kIoDone;
    case 0x51:
      if (!io::inputAbsent(input, inputSize) || !io::outputAtLeast(output, outputSize, 8)) return kIoBadArguments;
      io::write(output, outputSize, info_.streamDataRateMax);
      return kIoDone;
    default: return AbstractDevice::objectIo(code, input, inputSize, output, outputSize);
  }
}

}  // namespace korvex::hw
