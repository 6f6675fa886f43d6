/*
 * Checks settings for an oscilloscope whose block mode is emulated on top of another verifier.
 * Block record lengths are held to this object's own record, while sample rates go to the wrapped
 * verifier as stream rates. Trigger times and block time-outs are brought to whole sample periods
 * here. Record lengths and time-outs of other modes pass straight through to the wrapped verifier.
 */
#include "hardware/verifiers/emulated_block_verifier.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "hardware/verifiers/same_value.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

constexpr int32_t kConditionLongerThan = 2;
constexpr double kTriggerTimeCountMax = 4294967294.0;

// Also false for NaN, which fails the comparison; the callers divide by the rate afterwards.
bool isUsableRate(double sampleRate) { return sampleRate > 0 && std::isfinite(sampleRate); }

}  // namespace

HardwareOscilloscopeVerifyVirtualBlockMode::HardwareOscilloscopeVerifyVirtualBlockMode(
    const OscilloscopeInfo& info, std::shared_ptr<AbstractHardwareOscilloscopeVerify> wrapped)
    : AbstractHardwareOscilloscopeVerify(info, 0x1001), wrapped_(std::move(wrapped)) {
  // Tests the member, since the parameter has been moved from; the other methods use wrapped_
  // without a check.
  if (!wrapped_) throw std::invalid_argument("Emulated block mode without a verifier to wrap");
}

uint64_t HardwareOscilloscopeVerifyVirtualBlockMode::verifyRecordLength(uint64_t recordLength, int32_t measureMode,
                                                                        uint8_t resolution,
                                                                        const ChannelEnables& enables) const {
  if (measureMode == kMeasureModeBlock) {
    return AbstractHardwareOscilloscopeVerify::verifyRecordLength(recordLength, measureMode, resolution, enables);
  }
  return wrapped_->verifyRecordLength(recordLength, measureMode, resolution, enables);
}

double HardwareOscilloscopeVerifyVirtualBlockMode::verifySampleRate(double sampleRate, int32_t /*measureMode*/,
                                                                    uint8_t resolution,
                                                                    const ChannelEnables& enables) const {
  // The requested mode is dropped, so a block request is held to the same rates as streaming.
  return wrapped_->verifySampleRate(sampleRate, kMeasureModeStream, resolution, enables);
}

double HardwareOscilloscopeVerifyVirtualBlockMode::verifyTriggerTimeout(double timeout, int32_t measureMode,
                                                                        double sampleRate) const {
  if (measureMode != kMeasureModeBlock) return wrapped_->verifyTriggerTimeout(timeout, measureMode, sampleRate);
  if (isSameValue(timeout, -1)) return -1;
  // Without a rate there are no sample periods to count in; other negative
  // time-outs mean no waiting at all.
  if (!isUsableRate(sampleRate)) return timeout > 0 ? timeout : 0;
  // Part periods are cut off: 0.0025 s at 1000 Hz is 2.5 periods, counted as 2, so 0.002 s comes
  // back.
  const double samples = timeout > 0 ? std::trunc(timeout * sampleRate) : 0;
  const double count = samples >= 18446744073709551616.0 ? 18446744073709551615.0 : samples;
  return count / sampleRate;
}

double HardwareOscilloscopeVerifyVirtualBlockMode::verifyTriggerTime(uint16_t /*channel*/, uint32_t /*timeIndex*/,
                                                                     double time, int32_t /*measureMode*/,
                                                                     double sampleRate, int32_t /*triggerKind*/,
                                                                     int32_t triggerCondition) const {
  // Comes before the rate check, so an unsupported condition throws even when the rate is
  // unusable.
  if (triggerCondition != kConditionLongerThan) throw std::runtime_error("Not implemented!");
  if (!isUsableRate(sampleRate)) return 0;
  const double positive = time > 0 ? time : 0;
  // Rounds to the nearest period, where the time-out above truncates: 0.0026 s at 1000 Hz is 2.6
  // periods, taken as 3, giving 0.003 s.
  const double count = std::round(clampValue(positive * sampleRate, 0, kTriggerTimeCountMax));
  return count / sampleRate;
}

}  // namespace korvex::hw
