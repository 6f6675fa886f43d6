// SPDX-License-Identifier: GPL-3.0-or-later
// Setting verifier and capability record of the QV6 oscilloscope, whose top
// sample rate depends on how many channels share the converters. The rate
// table of the individual instrument travels in a small state block.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "hardware/verifiers/oscilloscope_verify.h"

namespace korvex::hw {

#pragma pack(push, 1)
// Copied byte for byte to remote clients, so it is packed and holds plain values only.
struct QV6VerifyState {
  double rate8Bit1Channel = 1e9;
  double rate8Bit2Channels = 500e6;
  double rate8BitMoreChannels = 200e6;
  double rate12Bit1Channel = 500e6;
  double rate12Bit2Channels = 200e6;
  double rate14Bit = 100e6;  // also 12 bits on more than two channels
  uint32_t memorySamples = 256000000;
};
#pragma pack(pop)
static_assert(sizeof(QV6VerifyState) == 52);

// The variant code of the slower instruments.
constexpr uint32_t kQV6SlowVariant = 32;

class HardwareOscilloscopeVerifyQV6 : public AbstractHardwareOscilloscopeVerifyFX3 {
 public:
  HardwareOscilloscopeVerifyQV6(const OscilloscopeInfo& info, uint32_t variant);
  uint32_t getVersion() const override { return AbstractHardwareOscilloscopeVerifyFX3::getVersion() + 3; }
  void* getData() override { return &state_; }
  uint32_t getDataSize() const override { return sizeof(state_); }

  uint64_t verifyRecordLength(uint64_t recordLength, int32_t measureMode, uint8_t resolution,
                              const ChannelEnables& enables) const override;
  double verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                          const ChannelEnables& enables) const override;
  double verifyTriggerDelay(double delay, int32_t measureMode, double sampleRate) const override;
  double verifyTriggerTimeout(double timeout, int32_t measureMode, double sampleRate) const override;
  double verifyEarthlockThreshold(uint16_t channel, double threshold) const override;
  bool isChannelAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                          const ChannelEnables& enables) const override;
  bool isChannelTriggerAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                                 const ChannelEnables& enables, const ChannelEnables& triggerEnables) const override;
  double verifyTriggerTime(uint16_t channel, uint32_t timeIndex, double time, int32_t measureMode, double sampleRate,
                           int32_t triggerKind, int32_t triggerCondition) const override;

  // Highest sample rate at a resolution with that many channels enabled.
  double getQV6RateLimit(uint8_t resolution, uint64_t enabledCount) const;
  // (converter mode 0 to 6, second code 0 to 4); the driver uses the built-in
  // limits, the verifier the instrument's own. Modes 0 and 3 serve one
  // channel, 1 and 4 two, 2 and 5 all, 6 none.
  std::pair<int32_t, int32_t> chooseQV6ConverterMode(uint8_t resolution, double sampleRate, bool builtInLimits) const;

  const QV6VerifyState& state() const { return state_; }
  // The instrument's own rates (in the order of the state block) and memory size.
  void updateLimits(const std::array<double, 6>& sampleRateMax, uint32_t memorySamples);

 private:
  QV6VerifyState state_;
};

std::shared_ptr<HardwareOscilloscopeVerifyQV6> createQV6OscilloscopeVerify(const OscilloscopeInfo& info,
                                                                           uint32_t variant);

// productId: the USB product id of the device info record. Throws
// std::runtime_error "unknown product id" for others, leaving the record incomplete.
void fillQV6OscilloscopeInfo(OscilloscopeInfo& info, uint32_t productId);

}  // namespace korvex::hw
