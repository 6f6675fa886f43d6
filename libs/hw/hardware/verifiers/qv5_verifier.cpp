/*
 * Fits requested settings to what the QV5 oscilloscope can run and fills in its capability record.
 * Record length and sample rate first pass through the FX2 base class, then are narrowed by the
 * limits in state_ and by what the clocks can make. Trigger delay and trigger time are turned into
 * sample periods, limited, rounded and turned back, so they must be computed again when the sample
 * rate changes. The channel queries judge one channel against those already enabled.
 */
#include "hardware/verifiers/qv5_verifier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "hardware/range_tables.h"
#include "hardware/verifiers/same_value.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

// 67108864, one more than kTriggerCountMax. verifyRecordLength subtracts the reserved part from it
// before sharing the rest among the channels.
constexpr uint64_t kBlockMemorySamples = uint64_t{1} << 26;
constexpr uint64_t kTriggerCountMax = 67108863;

// Channel 1 and channel 2 share a converter pair, so only one of them can run.
bool isPairChannelFree(uint16_t channel, const ChannelEnables& enables) {
  // The size is tested first because enables[2] is read directly and a two-channel list has no
  // such entry. The channel's own bit plays no part, just that of its partner.
  if (channel == 1) return enables.size() <= 2 || !enables[2];
  if (channel == 2) return !isEnabled(enables, 1);
  return true;
}

}  // namespace

uint32_t computeQV5Divider(double clock, double rate) {
  // Rounding to nearest can give a rate above the request: 100 MHz for 30 MHz is 3.33, so the
  // divider is 3 and the rate 33.3 MHz. The lower limit of 1 keeps callers, which divide by the
  // result, from dividing by zero.
  return static_cast<uint32_t>(clampCount(roundToU64(clock / rate), 1, UINT32_MAX));
}

double computeQV5SampleClock(double sampleRate, int32_t& clockSource) {
  // Both clocks are tried, but this one wins just when its divider comes out as 5, for requests of
  // roughly 36.4 to 44.4 MHz. 42 MHz gives 4.76, so 5 and 40 MHz; 30 MHz gives 7 here and is left
  // to the 100 MHz clock, which makes 33.3 MHz.
  const double fast = 200e6 / computeQV5Divider(200e6, sampleRate);
  const double slow = 100e6 / computeQV5Divider(100e6, sampleRate);
  constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
  // 40 MHz is the one rate the 100 MHz clock cannot make.
  if (std::isfinite(fast) && std::fabs(fast - 40e6) <= kEpsilon * std::max(fast, 40e6)) {
    clockSource = 1;
    return fast;
  }
  clockSource = 3;
  return slow;
}

uint32_t computeQV5BufferSamples(int32_t first, bool undoubled, int32_t second) {
  // Widened to 64 bits before doubling, so that large 32-bit counts cannot overflow.
  int64_t a = first;
  int64_t b = second;
  if (!undoubled) {
    a *= 2;
    b *= 2;
  }
  // At least 1024, which also covers zero and negative sums, then up to the next multiple of 8:
  // 1000 and 1001 undoubled give 2001, so 2008; doubled they give 4002, so 4008. The limit is
  // tested after rounding, and exactly 0x4000000 still passes.
  int64_t samples = std::max<int64_t>(a + b, 1024);
  samples = (samples + 7) / 8 * 8;
  if (samples > 0x4000000) throw std::out_of_range("");
  return static_cast<uint32_t>(samples);
}

uint64_t HardwareOscilloscopeVerifyQV5::verifyRecordLength(uint64_t recordLength, int32_t measureMode,
                                                           uint8_t resolution, const ChannelEnables& enables) const {
  const uint64_t length =
      AbstractHardwareOscilloscopeVerifyFX2::verifyRecordLength(recordLength, measureMode, resolution, enables);
  if (measureMode != kMeasureModeBlock) return length;
  // At least 1, since the length is divided by it below and no channel may be enabled.
  const uint64_t channels = std::max<uint64_t>(countEnabled(enables), 1);
  const uint64_t reserved = uint64_t{state_.reservedSamples} * storageBytes(resolution) * channels;
  // The comparison comes first because the unsigned subtraction would wrap to a huge size if the
  // reserve exceeded the memory.
  const uint64_t memory = reserved < kBlockMemorySamples ? kBlockMemorySamples - reserved : 0;
  // Both limits are totals for all enabled channels, hence the division. With two channels, one
  // byte per sample and 1024 reserved samples, 67108864 - 2048 = 67106816 is left, or 33553408 for
  // each channel.
  return std::min(length, std::min(info().recordLengthMax[kMeasureModeBlock], memory) / channels);
}

double HardwareOscilloscopeVerifyQV5::verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                                                       const ChannelEnables& enables) const {
  double rate = AbstractHardwareOscilloscopeVerifyFX2::verifySampleRate(sampleRate, measureMode, resolution, enables);
  if (rate == 0) return 0;
  // Up to 12 bits, channel 0 together with channel 1 or 2 is held to pairRate. This must precede
  // the steps below, which pick the final rate from the limited value.
  if (resolution <= 12) {
    if (isEnabled(enables, 0) && isEnabled(enables, 1)) rate = std::min(rate, state_.pairRate);
    if (enables.size() > 2 && isEnabled(enables, 0) && isEnabled(enables, 2)) rate = std::min(rate, state_.pairRate);
  }
  const uint64_t count = countEnabled(enables);
  const bool onlyFirst = count == 0 || (count == 1 && isEnabled(enables, 0));
  // The thresholds lie midway between neighbouring rates, so a request goes to the nearer one: 400
  // MHz becomes 500 MHz on channel 0 alone, 300 MHz becomes 200 MHz and 120 MHz becomes 100 MHz.
  // No enabled channel counts as channel 0 alone.
  if (onlyFirst && rate > 350e6) return 500e6;
  if (rate > 150e6) return 200e6;
  if (rate > 100e6) return 100e6;
  switch (resolution) {
    // For 2 MHz the quotient is 3.125, so the divider is 3 and the rate about 2.083 MHz.
    case 16: return 6.25e6 / static_cast<double>(clampCount(roundToU64(6.25e6 / rate), 1, 0x0FFFFFFF));
    case 14: return 100e6 / computeQV5Divider(100e6, rate);
    case 8:
    case 12: {
      int32_t clockSource = 0;
      return computeQV5SampleClock(rate, clockSource);
    }
    default: return rate;
  }
}

double HardwareOscilloscopeVerifyQV5::verifyTriggerDelay(double delay, int32_t measureMode, double sampleRate) const {
  // Without a positive sample rate there are no sample periods to delay by.
  if (measureMode != kMeasureModeBlock || !(sampleRate > 0)) return 0;
  // At most 0xFF000000 periods, about 8.56 s at 500 MHz; negative delays become 0. At 200 MHz a
  // delay of 12 ns is 2.4 periods and comes back as 10 ns.
  const double periods = std::round(std::min(4278190080.0 / sampleRate, std::max(delay, 0.0)) * sampleRate);
  return periods / sampleRate;
}

double HardwareOscilloscopeVerifyQV5::verifyTriggerTimeout(double timeout, int32_t measureMode,
                                                           double sampleRate) const {
  const double result = AbstractHardwareOscilloscopeVerify::verifyTriggerTimeout(timeout, measureMode, sampleRate);
  if (!(result > 0) || !(sampleRate > 0)) return result;
  // The timeout counter runs on the converter's divided clock at the top rates.
  double timerRate = sampleRate;
  if (isSameValue(sampleRate, 500e6)) {
    timerRate = sampleRate / 8;
  } else if (isSameValue(sampleRate, 200e6)) {
    timerRate = sampleRate / 4;
  }
  // From 2 to 2^31 - 1 timer ticks, without rounding to whole ticks. At 500 MHz the timer runs at
  // 62.5 MHz, which allows 32 ns to about 34.4 s.
  return clampValue(result, 2 / timerRate, 2147483647 / timerRate);
}

double HardwareOscilloscopeVerifyQV5::verifyTriggerTime(uint16_t, uint32_t, double time, int32_t, double sampleRate,
                                                        int32_t, int32_t triggerCondition) const {
  const double seconds = std::max(time, 0.0);
  if (!(sampleRate > 0)) return seconds;
  // "Shorter than" needs one sample more than the counter's minimum.
  const double countMin = triggerCondition == 1 ? 9 : 8;
  // At 200 MHz the shortest time is 8 samples or 40 ns, and 45 ns for condition 1; the longest is
  // about 0.336 s.
  const double count = std::round(clampValue(seconds * sampleRate, countMin, kTriggerCountMax));
  return count / sampleRate;
}

bool HardwareOscilloscopeVerifyQV5::isChannelAvailable(uint16_t channel, int32_t measureMode, double sampleRate,
                                                       uint8_t resolution, const ChannelEnables& enables) const {
  if (measureMode == kMeasureModeBlock) {
    if (sampleRate >= state_.topRate) return channel == 0;
    return isPairChannelFree(channel, enables);
  }
  const uint64_t count = countEnabled(enables);
  if (count == 0 || count >= 3) return true;
  // With two channels streaming, just those two count as available.
  if (count == 2) return isEnabled(enables, channel);
  // Samples above 8 bits take two bytes. A second channel would double the stream, so one channel
  // may use at most half of streamDataRateMax: 12 bits at 15 MHz is 30e6 bytes per second, above
  // half of 40e6.
  const double byteRate = sampleRate * (resolution > 8 ? 2 : 1);
  if (byteRate > info().streamDataRateMax / 2) return false;
  return isPairChannelFree(channel, enables);
}

bool HardwareOscilloscopeVerifyQV5::isChannelSelectable(uint16_t channel, int32_t, double, uint8_t,
                                                        const ChannelEnables& enables) const {
  // Mode, rate and resolution are ignored here. Channel 0 can be selected at any time, while
  // channels 1 and 2 exclude each other when a third exists.
  if (enables.size() <= 2 || channel == 0) return true;
  if (channel == 1 || channel == 2) return isPairChannelFree(channel, enables);
  return false;
}

std::shared_ptr<HardwareOscilloscopeVerifyQV5> createQV5OscilloscopeVerify(const OscilloscopeInfo& info) {
  return std::make_shared<HardwareOscilloscopeVerifyQV5>(info);
}

void fillQV5OscilloscopeInfo(OscilloscopeInfo& info, uint16_t pcbMajor, uint16_t pcbMinor) {
  info.measureModes = 3;
  info.resolutions = {8, 12, 14, 16};
  info.resolutionEnhanced = {false, false, false, true};
  info.clockSources = 3;
  info.clockSourceFrequencies = {10e6, 16.369e6};
  info.clockOutputs = 5;
  info.clockOutputFrequencies = {10e6, 16.369e6};
  info.hasPresamplesValid = true;
  info.segmentCountMax = 1024;
  info.streamDataRateMax = 40e6;
  // One entry per resolution, in the order of info.resolutions; the lists must keep the same
  // length and order.
  info.sampleRateMax[kMeasureModeBlock] = {500e6, 500e6, 100e6, 6.25e6};
  fillStreamSampleRateMax(info);
  info.sampleRateMin[kMeasureModeBlock] = {1, 1, 1, 1};
  info.sampleRateMin[kMeasureModeStream] = {1, 1, 1, 1};
  info.recordLengthMax[kMeasureModeStream] = (uint64_t{1} << 26) / (2 * storageBytes(8));
  // 67107840, which is the block memory less the 1024 samples reserved by default.
  info.recordLengthMax[kMeasureModeBlock] = 0x3FFFC00;
  info.triggerInputs = {{0x300100, "EXT 1", 3},          {0x300200, "EXT 2", 3},
                        {0x300300, "EXT 3", 3},          {0x200000, "Generator start", 0},
                        {0x200001, "Generator stop", 0}, {0x200002, "Generator new period", 0}};
  info.triggerOutputs = {{0x300100, "EXT 1", 24}, {0x300200, "EXT 2", 24}, {0x300300, "EXT 3", 24}};
  // Board 1.6 still counts as early, 1.7 and 2.0 do not.
  const bool earlyBoard = pcbMajor == 0 || (pcbMajor == 1 && pcbMinor <= 6);
  // Fills the channels already in the record and adds none, so the caller must have sized the
  // list.
  for (size_t j = 0; j < info.channels.size(); ++j) {
    ChannelInfo& channel = info.channels[j];
    channel.connectorType = 1;
    channel.isDifferential = false;
    channel.isIsolated = false;
    channel.impedance = 1e6;
    channel.bandwidths = {j == 1 && earlyBoard ? 100e6 : 250e6};
    channel.triggerKinds = 511;
    channel.triggerConditions.fill(0);
    channel.triggerConditions[2] = channel.triggerConditions[3] = 5;
    channel.triggerConditions[5] = channel.triggerConditions[6] = 7;
    channel.triggerConditions[7] = channel.triggerConditions[8] = 6;
    channel.ranges = {};
    if (j == 2) {
      // The third input also measures current and resistance.
      channel.connectorType = 2;
      // Bits 0 to 4, matching the five range lists below. The other inputs use 0x13, bits 0, 1 and
      // 4, and fill range lists 0, 1 and 4, so mask and lists must change together.
      channel.couplings = 31;
      channel.bandwidths = {50e3};
      channel.ranges = {rangeList(kQV5VoltsB), rangeList(kQV5VoltsB), rangeList(kQV5Amperes), rangeList(kQV5Amperes),
                        rangeList(kQV5OhmsB)};
    } else {
      channel.hasProbelink = true;
      channel.couplings = 0x13;
      channel.ranges[0] = rangeList(kQV5VoltsA);
      channel.ranges[1] = rangeList(kQV5VoltsA);
      channel.ranges[4] = rangeList(kQV5OhmsA);
    }
  }
}

}  // namespace korvex::hw
