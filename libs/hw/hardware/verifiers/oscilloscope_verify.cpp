#include "hardware/verifiers/oscilloscope_verify.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hardware/verifiers/same_value.h"
#include "hardware/verifiers/verify_math.h"
#include "libkorvex-core.h"

namespace korvex::hw {

namespace {

constexpr uint64_t kOneGiB = 0x40000000;
constexpr uint64_t kHalfGiB = 0x20000000;

// The enabled count as the instruments count it: a narrow counter, and no
// channel at all still costs the bytes of one.
template <typename Counter>
uint64_t enabledCountAtLeastOne(const ChannelEnables& enables) {
  const auto count = static_cast<Counter>(countEnabled(enables));
  return count == 0 ? 1 : count;
}

uint64_t recordLengthMaxOf(const OscilloscopeInfo& info, int32_t measureMode) {
  return measureMode == kMeasureModeStream || measureMode == kMeasureModeBlock ? info.recordLengthMax[measureMode] : 0;
}

}  // namespace

uint64_t limitRecordLengthToMemory(uint64_t recordLength, uint64_t bytesPerSample, uint64_t physicalMemory) {
  if (physicalMemory == 0 || physicalMemory > kOneGiB || bytesPerSample == 0) return recordLength;
  const uint64_t budget = physicalMemory <= kHalfGiB ? 100000000 : 200000000;
  // Compared by division so that huge requests cannot overflow the product.
  return recordLength > budget / bytesPerSample ? budget / bytesPerSample : recordLength;
}

uint64_t AbstractHardwareOscilloscopeVerify::verifyRecordLength(uint64_t recordLength, int32_t measureMode,
                                                                uint8_t resolution,
                                                                const ChannelEnables& enables) const {
  // A resolution below one bit would make the sample size 0; count it as one byte.
  const uint64_t bytes = std::max<uint64_t>(storageBytes(resolution), 1) * enabledCountAtLeastOne<uint16_t>(enables);
  if (measureMode == kMeasureModeBlock) {
    recordLength = limitRecordLengthToMemory(recordLength, bytes, korvex_core_memory_get_physical_size());
    return std::min(std::max<uint64_t>(recordLength, 1), info_->recordLengthMax[kMeasureModeBlock]);
  }
  const uint64_t limited = std::min(std::max<uint64_t>(recordLength, 1), recordLengthMaxOf(*info_, measureMode));
  const uint64_t buffer = info_->streamBufferBytes;
  if (measureMode == kMeasureModeStream && buffer != 0 && limited > buffer / (2 * bytes)) return buffer / (2 * bytes);
  return limited;
}

double AbstractHardwareOscilloscopeVerify::verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                                                            const ChannelEnables& enables) const {
  if (!hasBit(info_->measureModes, measureMode) || measureMode > kMeasureModeBlock) return 0;
  const auto& resolutions = info_->resolutions;
  const auto found = std::find(resolutions.begin(), resolutions.end(), resolution);
  const auto index = static_cast<size_t>(found - resolutions.begin());
  const auto& minimums = info_->sampleRateMin[measureMode];
  const auto& maximums = info_->sampleRateMax[measureMode];
  if (found == resolutions.end() || index >= minimums.size() || index >= maximums.size()) return 0;
  double rate = clampValue(sampleRate, minimums[index], maximums[index]);
  const double dataRateMax = info_->streamDataRateMax;
  if (measureMode == kMeasureModeStream && dataRateMax > 0) {
    const double bytesPerSecond =
        static_cast<double>(transferBytes(resolution) * enabledCountAtLeastOne<uint8_t>(enables));
    if (bytesPerSecond * rate > dataRateMax) rate = dataRateMax / bytesPerSecond;
  }
  return rate;
}

uint8_t AbstractHardwareOscilloscopeVerify::chooseResolution(double sampleRate, int32_t measureMode,
                                                             int32_t autoResolutionMode,
                                                             const ChannelEnables& enables) const {
  const auto& resolutions = info_->resolutions;
  if (resolutions.empty()) return 0;
  if (resolutions.size() < 2) return resolutions.front();
  double target = sampleRate;
  if ((measureMode == kMeasureModeStream || measureMode == kMeasureModeBlock) &&
      !info_->sampleRateMax[measureMode].empty()) {
    target = std::min(target, info_->sampleRateMax[measureMode].front());
  }
  for (size_t i = resolutions.size() - 1; i >= 1; --i) {
    const bool enhanced = i < info_->resolutionEnhanced.size() && info_->resolutionEnhanced[i];
    if (enhanced && autoResolutionMode != kAutoResolutionAll) continue;
    if (verifySampleRate(std::numeric_limits<double>::max(), measureMode, resolutions[i], enables) >= target) {
      return resolutions[i];
    }
  }
  return resolutions.front();
}

void AbstractHardwareOscilloscopeVerify::verifySampleRates(double* sampleRates, uint64_t count, int32_t measureMode,
                                                           int32_t autoResolutionMode, uint8_t resolution,
                                                           const ChannelEnables& enables) const {
  if (sampleRates == nullptr) return;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t chosen = autoResolutionMode == kAutoResolutionDisabled
                               ? resolution
                               : chooseResolution(sampleRates[i], measureMode, autoResolutionMode, enables);
    sampleRates[i] = verifySampleRate(sampleRates[i], measureMode, chosen, enables);
  }
}

uint32_t AbstractHardwareOscilloscopeVerify::verifySegmentCount(uint32_t segmentCount, uint64_t recordLength,
                                                                const ChannelEnables& /*enables*/) const {
  const uint64_t memory = info_->recordLengthMax[kMeasureModeBlock];
  uint64_t count = segmentCount;
  if (recordLength != 0 && count > memory / recordLength) count = memory / recordLength;
  return static_cast<uint32_t>(clampCount(count, 1, info_->segmentCountMax));
}

double AbstractHardwareOscilloscopeVerify::verifyTriggerDelay(double /*delay*/, int32_t /*measureMode*/,
                                                              double /*sampleRate*/) const {
  return 0;
}

double AbstractHardwareOscilloscopeVerify::verifyTriggerTimeout(double timeout, int32_t measureMode,
                                                                double /*sampleRate*/) const {
  if (measureMode != kMeasureModeBlock || std::isnan(timeout)) return 0;
  if (std::isinf(timeout)) return timeout > 0 ? timeout : 0;
  if (isSameValue(timeout, -1)) return -1;
  return timeout >= 0 ? timeout : 0;
}

double AbstractHardwareOscilloscopeVerify::verifyEarthlockThreshold(uint16_t channel, double threshold) const {
  if (channel >= info_->channels.size()) return threshold;
  const ChannelInfo& record = info_->channels[channel];
  return clampValue(threshold, record.earthlockThresholdMin, record.earthlockThresholdMax);
}

bool AbstractHardwareOscilloscopeVerify::isChannelAvailable(uint16_t, int32_t, double, uint8_t,
                                                            const ChannelEnables&) const {
  return true;
}

bool AbstractHardwareOscilloscopeVerify::isChannelSelectable(uint16_t, int32_t, double, uint8_t,
                                                             const ChannelEnables&) const {
  return true;
}

bool AbstractHardwareOscilloscopeVerify::isChannelTriggerAvailable(uint16_t channel, int32_t measureMode,
                                                                   double sampleRate, uint8_t resolution,
                                                                   const ChannelEnables& enables,
                                                                   const ChannelEnables& /*triggerEnables*/) const {
  return measureMode == kMeasureModeBlock &&
         isChannelAvailable(channel, kMeasureModeBlock, sampleRate, resolution, enables);
}

double AbstractHardwareOscilloscopeVerify::verifyTriggerTime(uint16_t, uint32_t, double time, int32_t, double, int32_t,
                                                             int32_t) const {
  return time >= 0 ? time : 0;
}

double AbstractHardwareOscilloscopeVerifyFX2::verifyTriggerTimeout(double timeout, int32_t measureMode,
                                                                   double sampleRate) const {
  const double result = AbstractHardwareOscilloscopeVerify::verifyTriggerTimeout(timeout, measureMode, sampleRate);
  if (!(result > 0)) return result;
  // The timer counts at most 65535 steps of 10 ms.
  return std::round(std::min(655.35, result) / 0.01) * 0.01;
}

}  // namespace korvex::hw
