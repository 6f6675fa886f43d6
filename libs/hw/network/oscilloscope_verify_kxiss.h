// SPDX-License-Identifier: GPL-3.0-or-later
// The verifier of an oscilloscope behind an instrument server: answers from a
// local verifier rebuilt from the server's data, or asks the server.
#pragma once

#include <cstdint>
#include <memory>

#include "hardware/verifiers/oscilloscope_verify.h"
#include "network/network_connection.h"

namespace korvex::hw {

// Stream records are limited locally: half the stream memory budget in
// samples of one byte (8 bits or less) or two.
uint64_t streamRecordLengthLimit(uint64_t recordLength, uint8_t resolution, uint64_t budget);

class HardwareOscilloscopeVerifyKXISS : public AbstractHardwareOscilloscopeVerify {
 public:
  explicit HardwareOscilloscopeVerifyKXISS(const OscilloscopeInfo& info)
      : AbstractHardwareOscilloscopeVerify(info, 0x100A) {}

  uint32_t getVersion() const override { return AbstractHardwareOscilloscopeVerify::getVersion() + 2; }

  // Both are set once, before the verifier is used.
  void setConnection(std::shared_ptr<Korvex::Network::Connection> connection) { connection_ = std::move(connection); }
  void setLocalVerifier(std::shared_ptr<AbstractHardwareOscilloscopeVerify> local) { local_ = std::move(local); }
  const std::shared_ptr<AbstractHardwareOscilloscopeVerify>& localVerifier() const { return local_; }

  // Every answer is 0 (false) when the server fails to give one.
  uint64_t verifyRecordLength(uint64_t recordLength, int32_t measureMode, uint8_t resolution,
                              const ChannelEnables& enables) const override;
  double verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                          const ChannelEnables& enables) const override;
  void verifySampleRates(double* sampleRates, uint64_t count, int32_t measureMode, int32_t autoResolutionMode,
                         uint8_t resolution, const ChannelEnables& enables) const override;
  uint32_t verifySegmentCount(uint32_t segmentCount, uint64_t recordLength,
                              const ChannelEnables& enables) const override;
  double verifyTriggerDelay(double delay, int32_t measureMode, double sampleRate) const override;
  double verifyTriggerTimeout(double timeout, int32_t measureMode, double sampleRate) const override;
  bool isChannelAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                          const ChannelEnables& enables) const override;
  bool isChannelTriggerAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                                 const ChannelEnables& enables, const ChannelEnables& triggerEnables) const override;
  double verifyTriggerTime(uint16_t channel, uint32_t timeIndex, double time, int32_t measureMode, double sampleRate,
                           int32_t triggerKind, int32_t triggerCondition) const override;

 private:
  std::shared_ptr<Korvex::Network::Connection> connection_;
  std::shared_ptr<AbstractHardwareOscilloscopeVerify> local_;
};

}  // namespace korvex::hw
