// SPDX-License-Identifier: GPL-3.0-or-later
// Verifier of an oscilloscope whose block mode is emulated on a stream: it
// answers block-mode questions from the emulated record and passes everything
// that depends on the hardware to the wrapped instrument's verifier.
#pragma once

#include <cstdint>
#include <memory>

#include "hardware/verifiers/oscilloscope_verify.h"

namespace korvex::hw {

class HardwareOscilloscopeVerifyVirtualBlockMode : public AbstractHardwareOscilloscopeVerify {
 public:
  // info is the emulated record (the wrapped record with block mode added).
  HardwareOscilloscopeVerifyVirtualBlockMode(const OscilloscopeInfo& info,
                                             std::shared_ptr<AbstractHardwareOscilloscopeVerify> wrapped);

  uint32_t getVersion() const override { return AbstractHardwareOscilloscopeVerify::getVersion() + 2; }

  uint64_t verifyRecordLength(uint64_t recordLength, int32_t measureMode, uint8_t resolution,
                              const ChannelEnables& enables) const override;
  // Every mode samples by streaming.
  double verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                          const ChannelEnables& enables) const override;
  // In block mode a whole number of sample periods, or -1 for ever.
  double verifyTriggerTimeout(double timeout, int32_t measureMode, double sampleRate) const override;
  // The software trigger measures durations only for the longer-than
  // condition; any other condition throws std::runtime_error "Not implemented!".
  double verifyTriggerTime(uint16_t channel, uint32_t timeIndex, double time, int32_t measureMode, double sampleRate,
                           int32_t triggerKind, int32_t triggerCondition) const override;

 private:
  std::shared_ptr<AbstractHardwareOscilloscopeVerify> wrapped_;
};

}  // namespace korvex::hw
