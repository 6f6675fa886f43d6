// SPDX-License-Identifier: GPL-3.0-or-later
// Setting verifier and capability record of the QV5 oscilloscope. The rate
// limits of the individual instrument travel in a small state block.
#pragma once

#include <cstdint>
#include <memory>

#include "hardware/verifiers/oscilloscope_verify.h"

namespace korvex::hw {

#pragma pack(push, 1)
// Copied byte for byte to remote clients, so it is packed and holds plain values only.
struct QV5VerifyState {
  double topRate = 500e6;           // at or above it only channel 0 can be used
  double pairRate = 200e6;          // limit when two converters share a channel pair
  double thirdRate = 100e6;         // carried for the driver
  uint32_t reservedSamples = 1024;  // per channel in block memory
};
#pragma pack(pop)
static_assert(sizeof(QV5VerifyState) == 28);

class HardwareOscilloscopeVerifyQV5 : public AbstractHardwareOscilloscopeVerifyFX2 {
 public:
  explicit HardwareOscilloscopeVerifyQV5(const OscilloscopeInfo& info)
      : AbstractHardwareOscilloscopeVerifyFX2(info, 0x1006) {}
  uint32_t getVersion() const override { return AbstractHardwareOscilloscopeVerifyFX2::getVersion() + 4; }
  void* getData() override { return &state_; }
  uint32_t getDataSize() const override { return sizeof(state_); }

  uint64_t verifyRecordLength(uint64_t recordLength, int32_t measureMode, uint8_t resolution,
                              const ChannelEnables& enables) const override;
  double verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                          const ChannelEnables& enables) const override;
  double verifyTriggerDelay(double delay, int32_t measureMode, double sampleRate) const override;
  double verifyTriggerTimeout(double timeout, int32_t measureMode, double sampleRate) const override;
  bool isChannelAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                          const ChannelEnables& enables) const override;
  bool isChannelSelectable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                           const ChannelEnables& enables) const override;
  double verifyTriggerTime(uint16_t channel, uint32_t timeIndex, double time, int32_t measureMode, double sampleRate,
                           int32_t triggerKind, int32_t triggerCondition) const override;

  const QV5VerifyState& state() const { return state_; }

 private:
  QV5VerifyState state_;
};

// The 8- and 12-bit clock: 200 MHz or 100 MHz divided by an integer.
// clockSource receives 1 when the 200 MHz clock makes 40 MHz, else 3.
double computeQV5SampleClock(double sampleRate, int32_t& clockSource);

// round(clock / rate), limited to [1, 0xFFFFFFFF].
uint32_t computeQV5Divider(double clock, double rate);

// Block buffer size in samples for the driver; throws std::out_of_range
// (empty message) above 0x4000000.
uint32_t computeQV5BufferSamples(int32_t first, bool undoubled, int32_t second);

std::shared_ptr<HardwareOscilloscopeVerifyQV5> createQV5OscilloscopeVerify(const OscilloscopeInfo& info);

// pcbMajor, pcbMinor: the board version of the device info record; early
// boards have a narrower second channel.
void fillQV5OscilloscopeInfo(OscilloscopeInfo& info, uint16_t pcbMajor, uint16_t pcbMinor);

}  // namespace korvex::hw
