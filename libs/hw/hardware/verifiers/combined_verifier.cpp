/*
 * Answers setting questions for several instruments acting as one. Record length and sample rate
 * are folded: the base class result for the combined record goes through the members one after
 * another. Channel questions go instead to the single owner found by ownerOf, with the channel
 * renumbered and any enables cut down to that member's slice. The order of members_ must agree
 * with channelMap_, as the two paths work out where a slice starts in different ways.
 */
#include "hardware/verifiers/combined_verifier.h"

#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

// Returns exactly count bits, so a member can index its slice by its own channel numbers even when
// the combined vector is short: {1, 0, 1} with first 2 and count 2 gives {1, 0}.
ChannelEnables memberSlice(const ChannelEnables& combined, uint64_t first, uint64_t count) {
  ChannelEnables slice(count, false);
  for (uint64_t i = 0; i < count; ++i) slice[i] = isEnabled(combined, first + i);
  return slice;
}

namespace {

// Folds a value through every member in order, each with its slice of the enables.
template <typename Value, typename Verify>
Value foldThroughMembers(const std::vector<AbstractHardwareOscilloscopeVerifyCombined::MemberVerify>& members,
                         const ChannelEnables& enables, Value value, Verify verify) {
  // Running start of the current member's channels: with members of 2 and 4 channels it is 0, then
  // 2.
  uint64_t first = 0;
  for (const auto& member : members) {
    const uint64_t count = member->info().channels.size();
    // A member receives the value its predecessor returned, so the list order can matter; with no
    // members the starting value comes back unchanged.
    value = verify(*member, value, memberSlice(enables, first, count));
    first += count;
  }
  return value;
}

}  // namespace

uint64_t AbstractHardwareOscilloscopeVerifyCombined::verifyRecordLength(uint64_t recordLength, int32_t measureMode,
                                                                        uint8_t resolution,
                                                                        const ChannelEnables& enables) const {
  return foldThroughMembers(
      members_, enables,
      AbstractHardwareOscilloscopeVerify::verifyRecordLength(recordLength, measureMode, resolution, enables),
      [&](const AbstractHardwareOscilloscopeVerify& member, uint64_t value, const ChannelEnables& slice) {
        return member.verifyRecordLength(value, measureMode, resolution, slice);
      });
}

double AbstractHardwareOscilloscopeVerifyCombined::verifySampleRate(double sampleRate, int32_t measureMode,
                                                                    uint8_t resolution,
                                                                    const ChannelEnables& enables) const {
  return foldThroughMembers(
      members_, enables,
      AbstractHardwareOscilloscopeVerify::verifySampleRate(sampleRate, measureMode, resolution, enables),
      [&](const AbstractHardwareOscilloscopeVerify& member, double value, const ChannelEnables& slice) {
        return member.verifySampleRate(value, measureMode, resolution, slice);
      });
}

// Neither the requested time-out nor the members are consulted: block mode gets -1 and other modes
// 0.
double AbstractHardwareOscilloscopeVerifyCombined::verifyTriggerTimeout(double /*timeout*/, int32_t measureMode,
                                                                        double /*sampleRate*/) const {
  // The members trigger each other, so the combination waits for ever.
  return measureMode == kMeasureModeBlock ? -1 : 0;
}

// The pointer leads into channelMap_, so it holds only until the map is changed.
const AbstractHardwareOscilloscopeVerifyCombined::ChannelOwner* AbstractHardwareOscilloscopeVerifyCombined::ownerOf(
    uint16_t channel) const {
  // Null covers both a channel past the end and an entry whose member was not set.
  if (channel >= channelMap_.size() || !channelMap_[channel].member) return nullptr;
  return &channelMap_[channel];
}

bool AbstractHardwareOscilloscopeVerifyCombined::isChannelAvailable(uint16_t channel, int32_t measureMode,
                                                                    double sampleRate, uint8_t resolution,
                                                                    const ChannelEnables& enables) const {
  const ChannelOwner* owner = ownerOf(channel);
  // In a consistent map the member's number cannot exceed the combined one; without this check the
  // subtraction below would go negative and wrap to a huge start.
  if (owner == nullptr || owner->channel > channel) return false;
  // Combined channel at which the owner begins: channel 3, owned as the member's channel 1, gives
  // 3 - 1 = 2.
  const uint64_t first = channel - owner->channel;
  const ChannelEnables slice = memberSlice(enables, first, owner->member->info().channels.size());
  return owner->member->isChannelAvailable(owner->channel, measureMode, sampleRate, resolution, slice);
}

bool AbstractHardwareOscilloscopeVerifyCombined::isChannelTriggerAvailable(uint16_t channel, int32_t measureMode,
                                                                           double sampleRate, uint8_t resolution,
                                                                           const ChannelEnables& enables,
                                                                           const ChannelEnables& triggerEnables) const {
  const ChannelOwner* owner = ownerOf(channel);
  if (owner == nullptr || owner->channel > channel) return false;
  const uint64_t first = channel - owner->channel;
  const uint64_t count = owner->member->info().channels.size();
  // Both vectors are cut with the same start and count, which keeps them aligned to the member's
  // numbering.
  return owner->member->isChannelTriggerAvailable(owner->channel, measureMode, sampleRate, resolution,
                                                  memberSlice(enables, first, count),
                                                  memberSlice(triggerEnables, first, count));
}

// The inherited rule hands on only the owner's slice, so trigger enables of other members would go
// unseen; they are checked here first.
bool HardwareOscilloscopeVerifyCombinedWCMI::isChannelTriggerAvailable(uint16_t channel, int32_t measureMode,
                                                                       double sampleRate, uint8_t resolution,
                                                                       const ChannelEnables& enables,
                                                                       const ChannelEnables& triggerEnables) const {
  const ChannelOwner* owner = ownerOf(channel);
  if (owner == nullptr || owner->channel > channel) return false;
  const uint64_t first = channel - owner->channel;
  const uint64_t end = first + owner->member->info().channels.size();
  // With an owner covering channels 2 to 5, an enabled trigger on channel 0 refuses the request,
  // while one on channel 4 is left to the owner's verdict.
  for (uint64_t i = 0; i < triggerEnables.size(); ++i)
    if (triggerEnables[i] && (i < first || i >= end)) return false;
  return AbstractHardwareOscilloscopeVerifyCombined::isChannelTriggerAvailable(channel, measureMode, sampleRate,
                                                                               resolution, enables, triggerEnables);
}

double AbstractHardwareOscilloscopeVerifyCombined::verifyTriggerTime(uint16_t channel, uint32_t timeIndex, double time,
                                                                     int32_t measureMode, double sampleRate,
                                                                     int32_t triggerKind,
                                                                     int32_t triggerCondition) const {
  const ChannelOwner* owner = ownerOf(channel);
  // A channel without an owner is judged by the combined record rather than refused.
  if (owner == nullptr) {
    return AbstractHardwareOscilloscopeVerify::verifyTriggerTime(channel, timeIndex, time, measureMode, sampleRate,
                                                                 triggerKind, triggerCondition);
  }
  return owner->member->verifyTriggerTime(owner->channel, timeIndex, time, measureMode, sampleRate, triggerKind,
                                          triggerCondition);
}

}  // namespace korvex::hw
