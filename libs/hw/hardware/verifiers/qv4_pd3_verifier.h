// SPDX-License-Identifier: GPL-3.0-or-later
// Setting verifiers and capability records of the QV4 and the PD3, whose
// sample clocks divide 100 MHz by an integer.
#pragma once

#include <cstdint>
#include <memory>

#include "hardware/verifiers/oscilloscope_verify.h"

namespace korvex::hw {

// Replaces sampleRate by 100 MHz over an even divider (and the oversampling
// of the enhanced resolutions); answers the divider register (divider - 1).
uint32_t computeQV4SampleClock(double& sampleRate, uint8_t resolution);

// The trigger timeout as a count of sample periods, saturated to 32 bits.
uint32_t computeTimeoutSamples(double timeout, double sampleRate);

class HardwareOscilloscopeVerifyQV4 : public AbstractHardwareOscilloscopeVerifyFX2 {
 public:
  explicit HardwareOscilloscopeVerifyQV4(const OscilloscopeInfo& info)
      : AbstractHardwareOscilloscopeVerifyFX2(info, 0x1005) {}
  uint32_t getVersion() const override { return AbstractHardwareOscilloscopeVerifyFX2::getVersion() + 2; }
  double verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                          const ChannelEnables& enables) const override;
  double verifyTriggerTimeout(double timeout, int32_t measureMode, double sampleRate) const override;
};

class HardwareOscilloscopeVerifyPD3 : public AbstractHardwareOscilloscopeVerifyFX2 {
 public:
  explicit HardwareOscilloscopeVerifyPD3(const OscilloscopeInfo& info)
      : AbstractHardwareOscilloscopeVerifyFX2(info, 0x1003) {}
  uint32_t getVersion() const override { return AbstractHardwareOscilloscopeVerifyFX2::getVersion() + 2; }
  double verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                          const ChannelEnables& enables) const override;
  double verifyTriggerTimeout(double timeout, int32_t measureMode, double sampleRate) const override;
};

std::shared_ptr<HardwareOscilloscopeVerifyQV4> createQV4OscilloscopeVerify(const OscilloscopeInfo& info);
std::shared_ptr<HardwareOscilloscopeVerifyPD3> createPD3OscilloscopeVerify(const OscilloscopeInfo& info);

// productId: the USB product id of the device info record; the differential
// variants have other input stages.
void fillQV4OscilloscopeInfo(OscilloscopeInfo& info, uint32_t productId);
void fillPD3OscilloscopeInfo(OscilloscopeInfo& info);

}  // namespace korvex::hw
