// SPDX-License-Identifier: GPL-3.0-or-later
// Setting verifier and capability record of the KX450, a stream-only
// instrument clocked from 250 kHz or 200 kHz divided by an integer.
#pragma once

#include <cstdint>
#include <memory>

#include "hardware/verifiers/oscilloscope_verify.h"

namespace korvex::hw {

constexpr uint8_t kKX450Base250kHz = 0;
constexpr uint8_t kKX450Base200kHz = 1;

// The divider whose rate comes nearest to sampleRate; base receives the
// clock it divides (ties go to 250 kHz).
uint32_t computeKX450SampleClock(double sampleRate, uint8_t& base);

class HardwareOscilloscopeVerifyKX450 : public AbstractHardwareOscilloscopeVerifyFX2 {
 public:
  explicit HardwareOscilloscopeVerifyKX450(const OscilloscopeInfo& info)
      : AbstractHardwareOscilloscopeVerifyFX2(info, 0x1007) {}
  uint32_t getVersion() const override { return AbstractHardwareOscilloscopeVerifyFX2::getVersion() + 2; }
  uint64_t verifyRecordLength(uint64_t recordLength, int32_t measureMode, uint8_t resolution,
                              const ChannelEnables& enables) const override;
  double verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                          const ChannelEnables& enables) const override;
};

std::shared_ptr<HardwareOscilloscopeVerifyKX450> createKX450OscilloscopeVerify(const OscilloscopeInfo& info);

void fillKX450OscilloscopeInfo(OscilloscopeInfo& info);

}  // namespace korvex::hw
