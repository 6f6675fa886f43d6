// SPDX-License-Identifier: GPL-3.0-or-later
// Verifier of several instruments measuring as one oscilloscope: the
// combined record checks a setting first, then every member narrows it,
// each seeing only its own slice of the channel enables.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hardware/verifiers/oscilloscope_verify.h"

namespace korvex::hw {

class AbstractHardwareOscilloscopeVerifyCombined : public AbstractHardwareOscilloscopeVerify {
 public:
  using MemberVerify = std::shared_ptr<AbstractHardwareOscilloscopeVerify>;
  struct ChannelOwner {
    MemberVerify member;
    uint16_t channel = 0;  // number within the member
  };

  explicit AbstractHardwareOscilloscopeVerifyCombined(const OscilloscopeInfo& info)
      : AbstractHardwareOscilloscopeVerify(info, 0x1000) {}
  uint32_t getVersion() const override { return AbstractHardwareOscilloscopeVerify::getVersion() + 3; }

  // Filled by the combined instrument as it assembles its members, before first use.
  std::vector<MemberVerify>& members() { return members_; }
  std::vector<ChannelOwner>& channelMap() { return channelMap_; }

  uint64_t verifyRecordLength(uint64_t recordLength, int32_t measureMode, uint8_t resolution,
                              const ChannelEnables& enables) const override;
  double verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                          const ChannelEnables& enables) const override;
  double verifyTriggerTimeout(double timeout, int32_t measureMode, double sampleRate) const override;
  bool isChannelAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                          const ChannelEnables& enables) const override;
  bool isChannelTriggerAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                                 const ChannelEnables& enables, const ChannelEnables& triggerEnables) const override;
  double verifyTriggerTime(uint16_t channel, uint32_t timeIndex, double time, int32_t measureMode, double sampleRate,
                           int32_t triggerKind, int32_t triggerCondition) const override;

 protected:
  // The owner of a combined channel, or null for a channel outside the map.
  const ChannelOwner* ownerOf(uint16_t channel) const;

 private:
  std::vector<MemberVerify> members_;
  std::vector<ChannelOwner> channelMap_;
};

// The wireless combination makes the member with an enabled channel trigger its
// master, so a channel trigger is available only while no other member has one.
class HardwareOscilloscopeVerifyCombinedWCMI : public AbstractHardwareOscilloscopeVerifyCombined {
 public:
  using AbstractHardwareOscilloscopeVerifyCombined::AbstractHardwareOscilloscopeVerifyCombined;
  bool isChannelTriggerAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                                 const ChannelEnables& enables, const ChannelEnables& triggerEnables) const override;
};

// The m bits of a combined bit vector starting at bit first, as a vector of
// length m (bits beyond the combined vector read as clear).
ChannelEnables memberSlice(const ChannelEnables& combined, uint64_t first, uint64_t count);

}  // namespace korvex::hw
