#include "hardware/verifiers/kx450_verifier.h"

#include <algorithm>
#include <cmath>

#include "hardware/range_tables.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

constexpr double kClock250 = 250e3;
constexpr double kClock200 = 200e3;
constexpr double kDividerMax = 4294967294.0;

double baseClock(uint8_t base) { return base == kKX450Base200kHz ? kClock200 : kClock250; }

}  // namespace

uint32_t computeKX450SampleClock(double sampleRate, uint8_t& base) {
  // Dividers stay in [1, 4294967294]; a request of 0 or less asks for the slowest.
  const auto dividerFor = [sampleRate](double clock) {
    const double ratio = clock / sampleRate;
    return static_cast<uint32_t>(std::round(clampValue(ratio > 0 ? ratio : kDividerMax, 1, kDividerMax)));
  };
  const uint32_t divider250 = dividerFor(kClock250);
  const uint32_t divider200 = dividerFor(kClock200);
  if (std::fabs(kClock200 / divider200 - sampleRate) < std::fabs(kClock250 / divider250 - sampleRate)) {
    base = kKX450Base200kHz;
    return divider200;
  }
  base = kKX450Base250kHz;
  return divider250;
}

uint64_t HardwareOscilloscopeVerifyKX450::verifyRecordLength(uint64_t recordLength, int32_t measureMode,
                                                             uint8_t resolution, const ChannelEnables& enables) const {
  const uint64_t length =
      AbstractHardwareOscilloscopeVerifyFX2::verifyRecordLength(recordLength, measureMode, resolution, enables);
  return measureMode == kMeasureModeStream && length == 0 ? 1 : length;
}

double HardwareOscilloscopeVerifyKX450::verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                                                         const ChannelEnables& enables) const {
  const double rate =
      AbstractHardwareOscilloscopeVerifyFX2::verifySampleRate(sampleRate, measureMode, resolution, enables);
  if (!(rate > 0)) return rate;
  uint8_t base = kKX450Base250kHz;
  const uint32_t divider = computeKX450SampleClock(rate, base);
  return baseClock(base) / divider;
}

std::shared_ptr<HardwareOscilloscopeVerifyKX450> createKX450OscilloscopeVerify(const OscilloscopeInfo& info) {
  return std::make_shared<HardwareOscilloscopeVerifyKX450>(info);
}

void fillKX450OscilloscopeInfo(OscilloscopeInfo& info) {
  info.measureModes = 1;
  info.resolutions = {16};
  info.resolutionEnhanced = {false};
  info.clockSources = 2;
  info.clockSourceFrequencies.clear();
  info.clockOutputs = 1;
  info.clockOutputFrequencies.clear();
  info.hasPresamplesValid = true;
  info.segmentCountMax = 1;
  for (const int mode : {kMeasureModeStream, kMeasureModeBlock}) {
    info.sampleRateMax[mode] = {250e3};
    info.sampleRateMin[mode] = {1};
  }
  info.recordLengthMax[kMeasureModeStream] = std::min<uint64_t>((uint64_t{1} << 26) / (2 * storageBytes(16)), 0x100000);
  info.recordLengthMax[kMeasureModeBlock] = 1048576;
  info.triggerInputs.clear();
  info.triggerOutputs.clear();
  for (ChannelInfo& channel : info.channels) {
    channel.connectorType = 3;
    channel.couplings = 1;
    channel.isDifferential = true;
    channel.isIsolated = true;
    channel.impedance = 1e6;
    channel.bandwidths = {200e3};
    channel.ranges = {};
    channel.ranges[0] = rangeList(kKX450Ranges);
    channel.triggerKinds = 15;
    channel.triggerConditions.fill(0);
    channel.triggerConditions[2] = channel.triggerConditions[3] = 5;
  }
}

}  // namespace korvex::hw
