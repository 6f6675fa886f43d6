/*
 * Rounds sample rates to 100 MHz over an integer divider and trigger timeouts to whole sample
 * periods, for two instruments. In each verifier the FX2 base class handles the request first and
 * the rounding follows. The QV4 takes even dividers and oversamples at its enhanced resolutions,
 * while the PD3 takes odd dividers too. The fill functions share helpers for the settings both
 * instruments have in common and then add their own limits.
 */
#include "hardware/verifiers/qv4_pd3_verifier.h"

#include <algorithm>
#include <cmath>

#include "hardware/range_tables.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

constexpr double kClock = 100e6;
// The register holds divider - 1, so a divider of 2^32 is the largest that still fits in 32 bits.
constexpr uint64_t kQV4PD3DividerMax = uint64_t{1} << 32;

// Timeouts whole in sample periods: the FX2 timer value, then the sample count.
double timeoutInSamples(double fx2Timeout, double sampleRate) {
  // Without a positive sample rate there is no period to count in.
  if (!(fx2Timeout > 0) || !(sampleRate > 0)) return fx2Timeout;
  // At 1 kHz a timeout of 2.6 ms becomes 3 samples, so 3 ms. One below half a period, such as 0.4
  // ms, becomes 0.
  return computeTimeoutSamples(fx2Timeout, sampleRate) / sampleRate;
}

// The model carries just the three fields that differ between instruments. Only channels already
// in info are filled; none are created.
void fillChannels(OscilloscopeInfo& info, const std::vector<double>& ranges, const ChannelInfo& model) {
  for (ChannelInfo& channel : info.channels) {
    channel.connectorType = model.connectorType;
    channel.couplings = 3;
    channel.isDifferential = model.isDifferential;
    channel.impedance = model.impedance;
    channel.bandwidths = {50e6};
    channel.ranges[0] = ranges;
    channel.ranges[1] = ranges;
    channel.triggerKinds = 15;
    channel.triggerConditions.fill(0);
  }
}

void fillCommon(OscilloscopeInfo& info) {
  info.measureModes = 3;
  info.clockSources = 2;
  info.clockOutputs = 1;
  info.clockOutputFrequencies.clear();
  info.hasPresamplesValid = true;
  info.segmentCountMax = 1;
}

}  // namespace

uint32_t computeQV4SampleClock(double& sampleRate, uint8_t resolution) {
  // Enhanced resolutions oversample by 4 per extra bit pair, in a 16-bit factor;
  // a factor that overflows to 0 would divide by zero, so it counts as 1.
  const auto factor = resolution <= 12 || resolution >= 44
                          ? uint16_t{1}
                          : static_cast<uint16_t>(uint64_t{1} << (2 * (resolution - 12)));
  // 14 bits gives a factor of 16 and 16 bits gives 256. From 20 bits on the 16-bit factor is 0,
  // and from 44 on the shift would reach the full 64 bits, which C++ leaves undefined, hence the
  // upper bound above.
  const double oversampling = factor == 0 ? 1 : factor;
  // A request of 0 or less (or NaN) asks for the slowest clock the divider makes.
  const uint64_t half = sampleRate > 0 ? roundToU64(kClock / (2 * oversampling * sampleRate)) : kQV4PD3DividerMax;
  // Computing half the divider and doubling it keeps it even, and both clamp limits are even as
  // well. Half is limited before the doubling so that the product cannot overflow. At 12 bits, 30
  // MHz gives half = 2, divider 4 and a rate of 25 MHz; a request of 1 GHz gives half = 0, which
  // the clamp lifts to divider 2, so 50 MHz.
  const uint64_t divider = clampCount(half > kQV4PD3DividerMax ? kQV4PD3DividerMax : 2 * half, 2, kQV4PD3DividerMax);
  sampleRate = kClock / (oversampling * static_cast<double>(divider));
  return static_cast<uint32_t>(divider - 1);
}

uint32_t computeTimeoutSamples(double timeout, double sampleRate) {
  // The negated comparisons catch NaN as well as 0 and negative values.
  if (!(timeout > 0) || !(sampleRate > 0)) return 0;
  // The timeout is limited before the multiplication, so an infinite one ends at the largest
  // 32-bit count. The clamp afterwards absorbs rounding in the product, since converting a larger
  // double to uint32_t would be undefined.
  const double samples = std::round(std::min(4294967295.0 / sampleRate, timeout) * sampleRate);
  return static_cast<uint32_t>(clampValue(samples, 0, 4294967295.0));
}

double HardwareOscilloscopeVerifyQV4::verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                                                       const ChannelEnables& enables) const {
  double rate = AbstractHardwareOscilloscopeVerifyFX2::verifySampleRate(sampleRate, measureMode, resolution, enables);
  // A 0 from the base must stay 0; the clock calculation would turn it into its slowest rate,
  // about 0.023 Hz at 12 bits.
  if (rate == 0) return 0;
  computeQV4SampleClock(rate, resolution);
  return rate;
}

double HardwareOscilloscopeVerifyQV4::verifyTriggerTimeout(double timeout, int32_t measureMode,
                                                           double sampleRate) const {
  return timeoutInSamples(AbstractHardwareOscilloscopeVerifyFX2::verifyTriggerTimeout(timeout, measureMode, sampleRate),
                          sampleRate);
}

double HardwareOscilloscopeVerifyPD3::verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                                                       const ChannelEnables& enables) const {
  const double rate =
      AbstractHardwareOscilloscopeVerifyFX2::verifySampleRate(sampleRate, measureMode, resolution, enables);
  // Also true for NaN, so the division below always has a positive rate.
  if (!(rate > 0)) return 0;
  // A rate above twice the clock would round the divider to 0; 1 is the nearest it can take.
  const uint64_t divider = clampCount(roundToU64(kClock / rate), 1, UINT32_MAX);
  // 30 MHz gives divider 3, so 33.33 MHz, where the QV4's even divider gives 25 MHz.
  return kClock / static_cast<double>(divider);
}

double HardwareOscilloscopeVerifyPD3::verifyTriggerTimeout(double timeout, int32_t measureMode,
                                                           double sampleRate) const {
  return timeoutInSamples(AbstractHardwareOscilloscopeVerifyFX2::verifyTriggerTimeout(timeout, measureMode, sampleRate),
                          sampleRate);
}

std::shared_ptr<HardwareOscilloscopeVerifyQV4> createQV4OscilloscopeVerify(const OscilloscopeInfo& info) {
  return std::make_shared<HardwareOscilloscopeVerifyQV4>(info);
}

std::shared_ptr<HardwareOscilloscopeVerifyPD3> createPD3OscilloscopeVerify(const OscilloscopeInfo& info) {
  return std::make_shared<HardwareOscilloscopeVerifyPD3>(info);
}

void fillQV4OscilloscopeInfo(OscilloscopeInfo& info, uint32_t productId) {
  fillCommon(info);
  info.resolutions = {12, 14, 16};
  info.resolutionEnhanced = {false, true, true};
  info.clockSourceFrequencies = {100e6};
  // These are 50 MHz divided by the oversampling factors 1, 16 and 256 of computeQV4SampleClock.
  info.sampleRateMax[kMeasureModeBlock] = {50e6, 3.125e6, 195312.5};
  // The loop appends, so without clearing, a second fill would double the list. The result is 500
  // kHz, 500 kHz and 195312.5 Hz.
  info.sampleRateMax[kMeasureModeStream].clear();
  for (const double blockMax : info.sampleRateMax[kMeasureModeBlock]) {
    info.sampleRateMax[kMeasureModeStream].push_back(std::min(blockMax, 500e3));
  }
  info.sampleRateMin[kMeasureModeBlock] = {1, 1, 1};
  info.sampleRateMin[kMeasureModeStream] = {1, 1, 1};
  info.recordLengthMax[kMeasureModeStream] = (uint64_t{1} << 26) / (2 * storageBytes(info.resolutions.front()));
  info.recordLengthMax[kMeasureModeBlock] = 131072;
  info.triggerInputs = {{0x300100, "EXT 1", 3}};
  // The differential variants get twice the input impedance of the others.
  const bool differential = productId == 20 || productId == 39 || productId == 40 || productId == 43;
  ChannelInfo model;
  model.connectorType = 1;
  model.isDifferential = differential;
  model.impedance = differential ? 2e6 : 1e6;
  fillChannels(info, rangeList(kQV4Ranges), model);
}

void fillPD3OscilloscopeInfo(OscilloscopeInfo& info) {
  fillCommon(info);
  // With a single resolution, each rate list below has one entry.
  info.resolutions = {10};
  info.resolutionEnhanced = {false};
  info.clockSourceFrequencies.clear();
  info.sampleRateMax[kMeasureModeBlock] = {100e6};
  info.sampleRateMin[kMeasureModeBlock] = {1};
  info.sampleRateMax[kMeasureModeStream] = {10e6};
  info.sampleRateMin[kMeasureModeStream] = {1};
  info.recordLengthMax[kMeasureModeStream] = 16777216;
  info.recordLengthMax[kMeasureModeBlock] = 1048576;
  info.triggerInputs.clear();
  ChannelInfo model;
  model.connectorType = 2;
  model.isDifferential = true;
  model.impedance = 2.1e6;
  fillChannels(info, rangeList(kPD3Ranges), model);
}

}  // namespace korvex::hw
