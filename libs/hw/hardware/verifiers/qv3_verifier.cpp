/*
 * Limits oscilloscope settings to the QV3's block memory and sample clock, after the FX2 base
 * class has applied its own checks. The sample rate goes through the same clock calculation as the
 * driver uses, so the verified rate is one the instrument can make. The capability record filled
 * at the end is what the verifier is constructed with.
 */
#include "hardware/verifiers/qv3_verifier.h"

#include <algorithm>

#include "hardware/range_tables.h"
#include "hardware/verifiers/qv3_sample_clock.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

uint64_t HardwareOscilloscopeVerifyQV3::verifyRecordLength(uint64_t recordLength, int32_t measureMode,
                                                           uint8_t resolution, const ChannelEnables& enables) const {
  const uint64_t length =
      AbstractHardwareOscilloscopeVerifyFX2::verifyRecordLength(recordLength, measureMode, resolution, enables);
  // Only block mode has the memory limit below; for other modes the base's limit is enough.
  if (measureMode != kMeasureModeBlock) return length;
  // Block memory holds 256 Ki samples of one byte or 128 Ki of two.
  return std::min<uint64_t>(length, resolution < 9 ? 262144 : 131072);
}

double HardwareOscilloscopeVerifyQV3::verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                                                       const ChannelEnables& enables) const {
  double rate = AbstractHardwareOscilloscopeVerifyFX2::verifySampleRate(sampleRate, measureMode, resolution, enables);
  // The clock calculation would turn a rate of 0 into its slowest rate, so the base's 0 is passed
  // on before it.
  if (rate == 0) return 0;
  // Changes rate in place and the returned clock code is dropped. At 12 bits a request of 30 MHz
  // becomes 25 MHz.
  computeQV3SampleClock(rate, resolution);
  return rate;
}

std::shared_ptr<HardwareOscilloscopeVerifyQV3> createQV3OscilloscopeVerify(const OscilloscopeInfo& info) {
  return std::make_shared<HardwareOscilloscopeVerifyQV3>(info);
}

void fillQV3OscilloscopeInfo(OscilloscopeInfo& info) {
  info.measureModes = 3;
  info.resolutions = {8, 12, 14, 16};
  info.resolutionEnhanced = {false, false, true, true};
  info.clockSources = 3;
  info.clockSourceFrequencies = {100e6};
  info.clockOutputs = 1;
  info.clockOutputFrequencies.clear();
  // Reads the first resolution, so resolutions must be filled before. With one byte per 8-bit
  // sample this is 2^26 / 4 = 16777216 samples.
  info.recordLengthMax[kMeasureModeStream] = (uint64_t{1} << 26) / (4 * storageBytes(info.resolutions.front()));
  info.recordLengthMax[kMeasureModeBlock] = 262144;
  // The rate lists run parallel to resolutions, one entry for each.
  info.sampleRateMax[kMeasureModeBlock] = {100e6, 50e6, 6.25e6, 390625};
  info.sampleRateMin[kMeasureModeBlock] = {100e6, 1, 1, 1};
  info.sampleRateMax[kMeasureModeStream] = {10e3, 10e3, 10e3, 10e3};
  info.sampleRateMin[kMeasureModeStream] = {1, 1, 1, 1};
  info.segmentCountMax = 1;
  info.hasPresamplesValid = false;
  info.triggerInputs = {{0x300100, "EXT 1", 3},
                        {0x200000, "Generator start", 0},
                        {0x200001, "Generator stop", 0},
                        {0x200002, "Generator new period", 0}};
  const std::vector<double> ranges = rangeList(kQV3Ranges);
  for (ChannelInfo& channel : info.channels) {
    channel.connectorType = 1;
    channel.couplings = 3;
    channel.isDifferential = false;
    channel.impedance = 1e6;
    channel.bandwidths = {50e6};
    channel.ranges[0] = ranges;
    channel.ranges[1] = ranges;
    channel.triggerKinds = 15;
    channel.triggerConditions.fill(0);
  }
}

}  // namespace korvex::hw
