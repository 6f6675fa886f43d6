// SPDX-License-Identifier: GPL-3.0-or-later
// Setting verifier and capability record of the QV3 oscilloscope.
#pragma once

#include <memory>

#include "hardware/verifiers/oscilloscope_verify.h"

namespace korvex::hw {

class HardwareOscilloscopeVerifyQV3 : public AbstractHardwareOscilloscopeVerifyFX2 {
 public:
  explicit HardwareOscilloscopeVerifyQV3(const OscilloscopeInfo& info)
      : AbstractHardwareOscilloscopeVerifyFX2(info, 0x1004) {}
  uint32_t getVersion() const override { return AbstractHardwareOscilloscopeVerifyFX2::getVersion() + 2; }
  uint64_t verifyRecordLength(uint64_t recordLength, int32_t measureMode, uint8_t resolution,
                              const ChannelEnables& enables) const override;
  double verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                          const ChannelEnables& enables) const override;
};

std::shared_ptr<HardwareOscilloscopeVerifyQV3> createQV3OscilloscopeVerify(const OscilloscopeInfo& info);

// Fills every channel record the hardware object has created.
void fillQV3OscilloscopeInfo(OscilloscopeInfo& info);

}  // namespace korvex::hw
