/*
 * Fits requested settings to what the QV6 oscilloscope can run and fills in its capability record.
 * The limits sit in state_: they start from built-in values, are lowered for the slow variant and
 * can be replaced through updateLimits, after which later checks give different answers. The
 * sample rate is cut to the limit for the resolution and the number of enabled channels, then
 * matched to a clock. The channel queries work the other way round: they derive a converter mode
 * from a given rate and ask whether it has room for the channel.
 */
#include "hardware/verifiers/qv6_verifier.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "hardware/range_tables.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

// 2^26 - 1 samples, about 67 ms at 1 GHz.
constexpr double kQv6TriggerCountMax = 67108863;

// Whether a converter mode leaves room for a channel, given how many are
// enabled and whether that channel is one of them.
bool fitsConverterMode(int32_t mode, uint64_t enabledCount, bool ownBit) {
  // An enabled channel is already part of the count, so it may fill the last place while a new one
  // needs a free place. In mode 1 with two channels on, those two fit and a third does not; with
  // one on, any other still fits.
  switch (mode) {
    case 2:
    case 5: return true;
    case 1:
    case 4: return enabledCount <= 1 || (enabledCount == 2 && ownBit);
    case 0:
    case 3: return enabledCount == 0 || (enabledCount == 1 && ownBit);
    default: return false;
  }
}

// clock / n for the integer n nearest to clock / rate, the clock itself above it.
double dividedRate(double clock, double rate) {
  // The rate must be above 0, which verifySampleRate ensures before calling. Rounding to nearest
  // can end above the request: 200 MHz for 60 MHz is 3.33, so the divider is 3 and the rate 66.7
  // MHz.
  if (rate > clock) return clock;
  return clock / static_cast<double>(std::max<uint64_t>(roundToU64(clock / rate), 1));
}

}  // namespace

HardwareOscilloscopeVerifyQV6::HardwareOscilloscopeVerifyQV6(const OscilloscopeInfo& info, uint32_t variant)
    : AbstractHardwareOscilloscopeVerifyFX3(info, 0x1009) {
  // Other variants keep the defaults of the state block. The memory size stays at its default here
  // too.
  if (variant == kQV6SlowVariant) {
    state_.rate8Bit1Channel = 500e6;
    state_.rate8Bit2Channels = 200e6;
    state_.rate8BitMoreChannels = 100e6;
    state_.rate12Bit1Channel = 200e6;
    state_.rate12Bit2Channels = 100e6;
    state_.rate14Bit = 50e6;
  }
}

void HardwareOscilloscopeVerifyQV6::updateLimits(const std::array<double, 6>& sampleRateMax, uint32_t memorySamples) {
  // The array is taken by position and overwrites the slow variant's rates as well. Values are
  // stored unchecked; a rate of 0 later makes verifySampleRate return 0 for the settings that use
  // it.
  state_.rate8Bit1Channel = sampleRateMax[0];
  state_.rate8Bit2Channels = sampleRateMax[1];
  state_.rate8BitMoreChannels = sampleRateMax[2];
  state_.rate12Bit1Channel = sampleRateMax[3];
  state_.rate12Bit2Channels = sampleRateMax[4];
  state_.rate14Bit = sampleRateMax[5];
  state_.memorySamples = memorySamples;
}

double HardwareOscilloscopeVerifyQV6::getQV6RateLimit(uint8_t resolution, uint64_t enabledCount) const {
  switch (resolution) {
    case 8:
      // No enabled channel is treated like one, and three like four.
      return enabledCount < 2 ? state_.rate8Bit1Channel
                              : (enabledCount == 2 ? state_.rate8Bit2Channels : state_.rate8BitMoreChannels);
    case 12:
      return enabledCount < 2 ? state_.rate12Bit1Channel
                              : (enabledCount == 2 ? state_.rate12Bit2Channels : state_.rate14Bit);
    case 14: return state_.rate14Bit;
    // 100 MHz / 16 is 6.25 MHz, the clock verifySampleRate divides for 16 bits; the slow variant's
    // 50 MHz gives 3.125 MHz.
    case 16: return state_.rate14Bit / 16;
    // An unknown resolution gets a limit of 0, which verifySampleRate passes on as a rate of 0.
    default: return 0;
  }
}

std::pair<int32_t, int32_t> HardwareOscilloscopeVerifyQV6::chooseQV6ConverterMode(uint8_t resolution, double sampleRate,
                                                                                  bool builtInLimits) const {
  switch (resolution) {
    case 8: {
      // The limits are tested from the lowest up, so the mode that serves the most channels at
      // this rate is chosen. 300 MHz gives mode 1 with the built-in limits, but mode 0 with the
      // slow variant's, where two channels end at 200 MHz. The built-in numbers repeat the
      // defaults of QV6VerifyState and have to stay in step with them.
      const double allChannels = builtInLimits ? 200e6 : state_.rate8BitMoreChannels;
      const double twoChannels = builtInLimits ? 500e6 : state_.rate8Bit2Channels;
      if (sampleRate <= allChannels) return {2, 2};
      if (sampleRate <= twoChannels) return {1, 1};
      return {0, 0};
    }
    case 12: {
      const double allChannels = builtInLimits ? 100e6 : state_.rate14Bit;
      const double twoChannels = builtInLimits ? 200e6 : state_.rate12Bit2Channels;
      if (sampleRate <= allChannels) return {5, 3};
      if (sampleRate <= twoChannels) return {4, 2};
      return {3, 1};
    }
    case 14:
    // These resolutions use the mode for all channels at any rate, so the rate never makes a
    // channel unavailable.
    case 16: return {5, 3};
    default: return {6, 4};
  }
}

uint64_t HardwareOscilloscopeVerifyQV6::verifyRecordLength(uint64_t recordLength, int32_t measureMode,
                                                           uint8_t resolution, const ChannelEnables& enables) const {
  const uint64_t length =
      AbstractHardwareOscilloscopeVerifyFX3::verifyRecordLength(recordLength, measureMode, resolution, enables);
  if (measureMode != kMeasureModeBlock) return length;
  const uint64_t count = countEnabled(enables);
  // Memory is split in one, two or four parts, three channels being counted as four, and halved
  // again above 8 bits. Three channels at 12 bits get 256000000 / 4 / 2 = 32000000 samples each.
  uint64_t memory = state_.memorySamples;
  if (count == 2) memory /= 2;
  if (count > 2) memory /= 4;
  if (resolution > 8) memory /= 2;
  return std::min(memory, length);
}

double HardwareOscilloscopeVerifyQV6::verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                                                       const ChannelEnables& enables) const {
  const double rate =
      AbstractHardwareOscilloscopeVerifyFX3::verifySampleRate(sampleRate, measureMode, resolution, enables);
  if (rate == 0) return 0;
  // The channel limit has to be applied before a clock is picked, because the steps below look at
  // the rate alone.
  const double limited = std::min(rate, getQV6RateLimit(resolution, countEnabled(enables)));
  // A rate limit of 0 in the state block leaves nothing to divide.
  if (!(limited > 0)) return 0;
  switch (resolution) {
    case 8:
      // Between the fixed top rates a request goes down, not to the nearest: at 8 bits 700 MHz
      // becomes 500 MHz and 350 MHz becomes 200 MHz. Below the divided clock it is rounded to the
      // nearest divider and may go up.
      if (limited >= 1e9) return 1e9;
      if (limited >= 500e6) return 500e6;
      return dividedRate(200e6, limited);
    case 12:
    case 14:
      if (limited >= 500e6) return 500e6;
      if (limited >= 200e6) return 200e6;
      return dividedRate(100e6, limited);
    case 16: return dividedRate(6.25e6, limited);
    default: return limited;
  }
}

double HardwareOscilloscopeVerifyQV6::verifyTriggerDelay(double delay, int32_t measureMode, double sampleRate) const {
  // Without a positive sample rate there are no sample periods to delay by.
  if (measureMode != kMeasureModeBlock || !(sampleRate > 0)) return 0;
  // At most 8522825728 periods, about 8.52 s at 1 GHz. The number does not fit in 32 bits, so the
  // arithmetic stays in double. Negative delays become 0, and 2.4 ns at 1 GHz comes back as 2 ns.
  return std::round(std::min(8522825728.0 / sampleRate, std::max(delay, 0.0)) * sampleRate) / sampleRate;
}

double HardwareOscilloscopeVerifyQV6::verifyTriggerTimeout(double timeout, int32_t measureMode,
                                                           double sampleRate) const {
  const double result = AbstractHardwareOscilloscopeVerifyFX3::verifyTriggerTimeout(timeout, measureMode, sampleRate);
  if (!(result > 0) || !(sampleRate > 0)) return result;
  // The timeout counter runs at an eighth of the sample clock.
  const double timerRate = sampleRate / 8;
  // One tick up to 2^32 - 1 ticks, without rounding to whole ticks. At 1 GHz a tick is 8 ns and
  // the longest timeout about 34.4 s.
  return clampValue(result, 1 / timerRate, 4294967295.0 / timerRate);
}

double HardwareOscilloscopeVerifyQV6::verifyEarthlockThreshold(uint16_t channel, double threshold) const {
  return roundToSteps(AbstractHardwareOscilloscopeVerifyFX3::verifyEarthlockThreshold(channel, threshold), 100);
}

double HardwareOscilloscopeVerifyQV6::verifyTriggerTime(uint16_t, uint32_t, double time, int32_t, double sampleRate,
                                                        int32_t, int32_t) const {
  const double seconds = std::max(time, 0.0);
  if (!(sampleRate > 0)) return seconds;
  // At least 40 samples whatever the trigger condition, so a time of 0 or below becomes 40 ns at 1
  // GHz.
  return std::round(clampValue(seconds * sampleRate, 40, kQv6TriggerCountMax)) / sampleRate;
}

bool HardwareOscilloscopeVerifyQV6::isChannelAvailable(uint16_t channel, int32_t measureMode, double sampleRate,
                                                       uint8_t resolution, const ChannelEnables& enables) const {
  if (measureMode != kMeasureModeBlock) return true;
  // Uses the instrument's own limits, as verifySampleRate does. At 8 bits and 1 GHz the mode is 0,
  // so once one channel is on, the others are unavailable.
  const int32_t mode = chooseQV6ConverterMode(resolution, sampleRate, false).first;
  return fitsConverterMode(mode, countEnabled(enables), isEnabled(enables, channel));
}

bool HardwareOscilloscopeVerifyQV6::isChannelTriggerAvailable(uint16_t channel, int32_t measureMode, double sampleRate,
                                                              uint8_t resolution, const ChannelEnables& enables,
                                                              const ChannelEnables& triggerEnables) const {
  // The base class can only refuse here; its consent still leaves the converter check below.
  if (!AbstractHardwareOscilloscopeVerifyFX3::isChannelTriggerAvailable(channel, measureMode, sampleRate, resolution,
                                                                        enables, triggerEnables)) {
    return false;
  }
  const int32_t mode = chooseQV6ConverterMode(resolution, sampleRate, false).first;
  // Counts the channels with a trigger, not the enabled ones. At 8 bits and 400 MHz the default
  // limits give mode 1, so with triggers on two channels a third is refused.
  return fitsConverterMode(mode, countEnabled(triggerEnables), isEnabled(triggerEnables, channel));
}

std::shared_ptr<HardwareOscilloscopeVerifyQV6> createQV6OscilloscopeVerify(const OscilloscopeInfo& info,
                                                                           uint32_t variant) {
  return std::make_shared<HardwareOscilloscopeVerifyQV6>(info, variant);
}

void fillQV6OscilloscopeInfo(OscilloscopeInfo& info, uint32_t productId) {
  info.measureModes = 3;
  info.resolutions = {8, 12, 14, 16};
  info.resolutionEnhanced = {false, false, false, true};
  info.clockSources = 3;
  info.clockSourceFrequencies = {10e6, 16.369e6};
  info.clockOutputs = 5;
  info.clockOutputFrequencies = {16.369e6};
  info.hasPresamplesValid = true;
  info.segmentCountMax = 1;
  info.streamDataRateMax = 200e6;
  // The same for each product id: the one-channel rates of the default state block. Slower
  // instruments are held back by state_ in verifySampleRate, not by this record.
  info.sampleRateMax[kMeasureModeBlock] = {1e9, 500e6, 100e6, 6.25e6};
  fillStreamSampleRateMax(info);
  info.sampleRateMin[kMeasureModeBlock] = {1, 1, 1, 1};
  info.sampleRateMin[kMeasureModeStream] = {1, 1, 1, 1};
  info.recordLengthMax[kMeasureModeStream] = (uint64_t{1} << 28) / (2 * storageBytes(8));
  // Equal to the default memorySamples; updateLimits changes the state block and leaves this
  // record alone.
  info.recordLengthMax[kMeasureModeBlock] = 256000000;
  info.triggerInputs = {{0x300100, "EXT 1", 3}, {0x300200, "EXT 2", 3}};
  info.triggerOutputs = {{0x300100, "EXT 1", 24}, {0x300200, "EXT 2", 24}};
  for (size_t j = 0; j < info.channels.size(); ++j) {
    ChannelInfo& channel = info.channels[j];
    channel.hasProbelink = true;
    channel.connectorType = 1;
    // Bits 0, 1 and 4, matching the range lists filled: 0 and 1 just below, and 4 in the switch,
    // since its list depends on the product.
    channel.couplings = 0x13;
    channel.impedance = 1e6;
    channel.bandwidths = {50e6, 100e6, 150e6, 250e6};
    channel.ranges = {};
    channel.ranges[0] = rangeList(kQV6Volts);
    channel.ranges[1] = rangeList(kQV6Volts);
    channel.triggerKinds = 127;
    channel.triggerConditions.fill(0);
    // The product id is looked at per channel, so a record without channels is filled without an
    // exception for any id.
    switch (productId) {
      case 25:
      case 26:
      case 31:
      case 32:
      case 36:
      case 37:
      case 38:
        channel.isDifferential = true;
        channel.impedance = 2e6;
        channel.ranges[4] = rangeList(kQV6OhmsB);
        channel.earthlockThresholdMin = 0.01;
        channel.earthlockThresholdMax = 0.1;
        break;
      case 24:
      case 34:
        channel.isDifferential = false;
        channel.ranges[4] = rangeList(kQV6OhmsA);
        break;
      default: throw std::runtime_error("unknown product id");
    }
    // A second list of ids beside the switch: 32 and 38 receive the thresholds above but not this
    // flag. A new product has to be considered in both places.
    channel.hasEarthlock = productId == 25 || productId == 26 || productId == 31 || productId == 36 || productId == 37;
    if (j == 0) {
      // Bits 0 to 8, 13 and 14, where the other channels have bits 0 to 6. The conditions set
      // below are for channel 0 alone and stay 0 elsewhere.
      channel.triggerKinds = 0x61FF;
      channel.triggerConditions[2] = channel.triggerConditions[3] = 5;
      channel.triggerConditions[5] = channel.triggerConditions[6] = 7;
      for (const int kind : {7, 8, 13, 14}) channel.triggerConditions[kind] = 30;
    }
  }
}

}  // namespace korvex::hw
