/*
 * Builds one oscilloscope out of several members and routes queries back to them. The constructor
 * settles only the serial number and device information; afterConstruction must follow, as it
 * picks the master, merges the capabilities, connects the events and claims the members. The first
 * member's record is the starting point and each further member narrows it. Afterwards channel
 * queries go through channelMap_, and trigger input queries through the member position held in
 * the top byte of the id. The destructor cuts the events before it releases the members.
 */
#include "combined/combined_oscilloscope.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "api/combined_device_item.h"
#include "hardware/verifiers/combined_verifier.h"

namespace korvex::hw {

namespace {

// The low 24 bits of a combined trigger port id are the member's own id; the top byte is the
// member's position, counted from 1.
constexpr uint32_t kMemberIdMask = 0xFFFFFF;

// Throws instead of returning an end position, so callers can use the result as an index directly.
size_t positionOf(const std::vector<uint8_t>& resolutions, uint8_t value) {
  const auto at = std::find(resolutions.begin(), resolutions.end(), value);
  if (at == resolutions.end()) throw std::out_of_range("value not found");
  return static_cast<size_t>(at - resolutions.begin());
}

// Ports of different members may share a name, so the device name and serial go in front: "AB",
// suffix "x", serial 12 and port "In" give "ABx(12).In".
std::string portName(const AbstractHardwareOscilloscope& member, const std::string& ownName) {
  const DeviceInfo& device = member.getDeviceInfo();
  return device.nameShort + device.nameSuffix + "(" + std::to_string(device.serialNumber) + ")." + ownName;
}

}  // namespace

AbstractHardwareOscilloscopeCombined::AbstractHardwareOscilloscopeCombined(std::vector<Member> members)
    : AbstractHardwareOscilloscope(0), members_(std::move(members)) {
  const uint32_t serial = combinedSerialNumber(members_);
  for (const Member& member : members_) {
    // The member with the lowest serial becomes the source; on a tie the earlier one stays,
    // because the comparison is strict.
    if (!serialSource_ || member->getDeviceInfo().serialNumber < serialSource_->getDeviceInfo().serialNumber) {
      serialSource_ = member;
    }
  }
  getDeviceInfo() = DeviceInfo(serial, 2, 2, "Combined Instrument", "CI", "");
}

AbstractHardwareOscilloscopeCombined::~AbstractHardwareOscilloscopeCombined() {
  disconnectMembers();
  forEachClaimedMember([](AbstractHardwareOscilloscope& member) {
    // The claim is dropped before the resets, since each of them may throw and skip the rest.
    member.setCombinedBy(nullptr);
    try {
      member.setCombineMode(kCombineModeNone);
      member.setCombineOption1(false);
      member.setCombineOption2(false);
    } catch (...) {
      // A member that cannot be reset any more is released all the same.
    }
  });
}

// A second call finds the gate closed and the list empty, so a subclass destructor and this
// class's own can both call it.
void AbstractHardwareOscilloscopeCombined::disconnectMembers() {
  {
    const std::lock_guard lock(memberEventGate_->mutex);
    memberEventGate_->open = false;
  }
  memberEventConnections_.clear();
}

// Kept apart from the constructor because it calls virtual methods such as getMasterIndex,
// initResolutions and isInternalTriggerInput: during base construction the overrides of a subclass
// would not be reached.
void AbstractHardwareOscilloscopeCombined::afterConstruction() {
  auto verifier = std::make_shared<AbstractHardwareOscilloscopeVerifyCombined>(getInfo());
  const size_t masterIndex = getMasterIndex();
  for (size_t i = 0; i < members_.size(); ++i) {
    AbstractHardwareOscilloscope& member = *members_[i];
    // The cast gives null for a verifier of another type. It is stored all the same, so the
    // verifier's members keep the order and indexes of members_.
    auto memberVerify = std::dynamic_pointer_cast<AbstractHardwareOscilloscopeVerify>(member.getVerifier());
    verifier->members().push_back(memberVerify);
    if (i == masterIndex) master_ = members_[i];
    if (i == 0) {
      addFirstMember(member);
    } else {
      addMember(member);
    }
    addTriggerInputs(member, static_cast<uint32_t>(i + 1));
    addTriggerOutputs(member, static_cast<uint32_t>(i + 1));
    const auto channels = static_cast<uint16_t>(member.getInfo().channels.size());
    for (uint16_t c = 0; c < channels; ++c) {
      // Channels are added in the same order as addChannels appends them to info().channels, so
      // one combined number indexes both lists. With two members of 4 channels, combined channel 5
      // is channel 1 of the second.
      channelMap_.push_back({&member, c});
      verifier->channelMap().push_back({memberVerify, c});
    }
    streamState_.try_emplace(&member);
    // Only a member that is gone ends the combination: announcing its removal
    // to the member's own users (once it joined) leaves its flag unset.
    observe(member.removedSignal().connect([this, &member] {
      if (member.isRemoved()) setRemoved();
    }));
    // Checked after connecting, because a removal that came before the connection would otherwise
    // go unnoticed.
    if (member.isRemoved()) setRemoved();
    // The members outlive these connections: they are cut first thing in
    // the destructor, while the members are still held.
    memberEventConnections_.emplace_back(
        member.eventSignal().connect([this, &member, gate = memberEventGate_](Event event, uint32_t value) {
          const std::lock_guard lock(gate->mutex);
          if (gate->open) eventHandlerHW(member, event, value);
        }));
  }
  setVerifier(std::move(verifier));
  // The members are this combination's from here on: its end releases them. A subclass claims them
  // again to set them up.
  claimMembers([](size_t, const Member&) {});
}

// An override must keep resolutions and resolutionEnhanced the same length, since addMember erases
// from both at the same index, and may list only resolutions the first member has, or
// addFirstMember throws.
void AbstractHardwareOscilloscopeCombined::initResolutions(const AbstractHardwareOscilloscope& first) {
  info().resolutions = first.getInfo().resolutions;
  info().resolutionEnhanced = first.getInfo().resolutionEnhanced;
}

void AbstractHardwareOscilloscopeCombined::addFirstMember(const AbstractHardwareOscilloscope& member) {
  const OscilloscopeInfo& from = member.getInfo();
  OscilloscopeInfo& to = info();
  to.measureModes = from.measureModes;
  initResolutions(member);
  // Bit 0 is taken from the member, bit 1 is set regardless, and other bits are dropped: 5 becomes
  // 3 and 4 becomes 2.
  to.clockSources = (from.clockSources & 1) | 2;
  to.clockSourceFrequencies = from.clockSourceFrequencies;
  to.clockOutputs = 1;
  to.clockOutputFrequencies.clear();
  to.recordLengthMax = from.recordLengthMax;
  // A subclass may list other resolutions than the member: each one takes
  // the member's rates of the same resolution, not of the same position.
  for (size_t mode = 0; mode < 2; ++mode) {
    to.sampleRateMax[mode].clear();
    to.sampleRateMin[mode].clear();
    for (const uint8_t resolution : to.resolutions) {
      // If the member lists 8, 12, 14 and the combination only 14, the rates come from index 2,
      // not 0.
      const size_t at = positionOf(from.resolutions, resolution);
      to.sampleRateMax[mode].push_back(from.sampleRateMax[mode].at(at));
      to.sampleRateMin[mode].push_back(from.sampleRateMin[mode].at(at));
    }
  }
  to.segmentCountMax = 1;
  to.hasPresamplesValid = from.hasPresamplesValid;
  addChannels(member);
}

// Narrows the merged record to what this member can do too. It relies on addFirstMember having
// filled the lists.
void AbstractHardwareOscilloscopeCombined::addMember(const AbstractHardwareOscilloscope& member) {
  const OscilloscopeInfo& from = member.getInfo();
  OscilloscopeInfo& to = info();
  to.measureModes &= from.measureModes;
  for (size_t k = 0; k < to.resolutions.size();) {
    const auto found = std::find(from.resolutions.begin(), from.resolutions.end(), to.resolutions[k]);
    if (found == from.resolutions.end()) {
      // The resolution goes from all the parallel lists at once, so index k keeps meaning the same
      // resolution in each. k is not advanced, because the next entry has moved into its place.
      to.resolutions.erase(to.resolutions.begin() + static_cast<ptrdiff_t>(k));
      to.resolutionEnhanced.erase(to.resolutionEnhanced.begin() + static_cast<ptrdiff_t>(k));
      for (size_t mode = 0; mode < 2; ++mode) {
        to.sampleRateMax[mode].erase(to.sampleRateMax[mode].begin() + static_cast<ptrdiff_t>(k));
        to.sampleRateMin[mode].erase(to.sampleRateMin[mode].begin() + static_cast<ptrdiff_t>(k));
      }
      continue;
    }
    const size_t at = positionOf(from.resolutions, to.resolutions[k]);
    // One enhanced member is enough to mark the resolution as enhanced.
    if (from.resolutionEnhanced.at(at)) to.resolutionEnhanced[k] = true;
    for (size_t mode = 0; mode < 2; ++mode) {
      // Keeps the overlap of the two rate ranges: 1 to 500 and 10 to 200 give 10 to 200.
      to.sampleRateMax[mode][k] = std::min(to.sampleRateMax[mode][k], from.sampleRateMax[mode].at(at));
      to.sampleRateMin[mode][k] = std::max(to.sampleRateMin[mode][k], from.sampleRateMin[mode].at(at));
    }
    ++k;
  }
  // Bit 1 survives each merge, while bit 0 lasts only as long as each member so far has it.
  to.clockSources &= (from.clockSources & 1) | 2;
  if (to.clockSources & 1) {
    // Frequencies are matched by exact value, so nearly equal ones are dropped. With none left in
    // common, bit 0 is cleared as well.
    std::erase_if(to.clockSourceFrequencies, [&](double f) {
      return std::find(from.clockSourceFrequencies.begin(), from.clockSourceFrequencies.end(), f) ==
             from.clockSourceFrequencies.end();
    });
    if (to.clockSourceFrequencies.empty()) to.clockSources &= ~1u;
  }
  for (size_t mode = 0; mode < 2; ++mode) {
    to.recordLengthMax[mode] = std::min(to.recordLengthMax[mode], from.recordLengthMax[mode]);
  }
  to.segmentCountMax = std::min(to.segmentCountMax, from.segmentCountMax);
  to.hasPresamplesValid = to.hasPresamplesValid && from.hasPresamplesValid;
  addChannels(member);
}

void AbstractHardwareOscilloscopeCombined::addChannels(const AbstractHardwareOscilloscope& member) {
  const auto& channels = member.getInfo().channels;
  info().channels.insert(info().channels.end(), channels.begin(), channels.end());
}

void AbstractHardwareOscilloscopeCombined::addTriggerInputs(const AbstractHardwareOscilloscope& member,
                                                            uint32_t position) {
  const auto& inputs = member.getInfo().triggerInputs;
  uint16_t visible = 0;
  for (size_t j = 0; j < inputs.size(); ++j) {
    if (isInternalTriggerInput(member, j)) continue;
    // Position 2 with member id 5 gives 0x02000005, which isTriggerInputTriggered takes apart
    // again. Bits above the low 24 of the member's id are lost.
    info().triggerInputs.push_back(
        {position << 24 | (inputs[j].id & kMemberIdMask), portName(member, inputs[j].name), inputs[j].kinds});
    ++visible;
  }
  // startMembers moves its offsets by this count to pass over a member's ports, so internal ports
  // must stay out of it.
  triggerInputCounts_[&member] = visible;
}

void AbstractHardwareOscilloscopeCombined::addTriggerOutputs(const AbstractHardwareOscilloscope& member,
                                                             uint32_t position) {
  const auto& outputs = member.getInfo().triggerOutputs;
  uint16_t visible = 0;
  for (size_t j = 0; j < outputs.size(); ++j) {
    if (isInternalTriggerOutput(member, j)) continue;
    // Output ids follow the same layout as input ids, but the two kinds are counted separately.
    info().triggerOutputs.push_back(
        {position << 24 | (outputs[j].id & kMemberIdMask), portName(member, outputs[j].name), outputs[j].events});
    ++visible;
  }
  triggerOutputCounts_[&member] = visible;
}

// The pointer leads into channelMap_ and stays valid as long as the map does not grow, which
// happens only in afterConstruction.
const AbstractHardwareOscilloscopeCombined::ChannelOwner* AbstractHardwareOscilloscopeCombined::ownerOf(
    uint16_t channel) const {
  return channel < channelMap_.size() ? &channelMap_[channel] : nullptr;
}

bool AbstractHardwareOscilloscopeCombined::isChannelTriggered(uint16_t channel) {
  const ChannelOwner* owner = ownerOf(channel);
  return owner != nullptr && owner->member->isChannelTriggered(owner->memberChannel);
}

bool AbstractHardwareOscilloscopeCombined::isTriggerInputTriggered(uint32_t id) {
  const uint32_t position = id >> 24;
  // Positions start at 1, so an id with an empty top byte belongs to no member and gives false.
  if (position == 0 || position > members_.size()) return false;
  return members_[position - 1]->isTriggerInputTriggered(id & kMemberIdMask);
}

uint64_t AbstractHardwareOscilloscopeCombined::getValidPreSampleCount() {
  // The combination has only as many valid samples before the trigger as its weakest member: 500
  // and 300 give 300. Without members the starting value is returned.
  uint64_t smallest = UINT64_MAX;
  for (const Member& member : members_) smallest = std::min(smallest, member->getValidPreSampleCount());
  return smallest;
}

int64_t AbstractHardwareOscilloscopeCombined::getDataRawValueMin(uint16_t channel) {
  const ChannelOwner* owner = ownerOf(channel);
  // A channel outside the map gives 0, which by itself cannot be told from a member's real 0.
  return owner != nullptr ? owner->member->getDataRawValueMin(owner->memberChannel) : 0;
}

int64_t AbstractHardwareOscilloscopeCombined::getDataRawValueZero(uint16_t channel) {
  const ChannelOwner* owner = ownerOf(channel);
  return owner != nullptr ? owner->member->getDataRawValueZero(owner->memberChannel) : 0;
}

int64_t AbstractHardwareOscilloscopeCombined::getDataRawValueMax(uint16_t channel) {
  const ChannelOwner* owner = ownerOf(channel);
  return owner != nullptr ? owner->member->getDataRawValueMax(owner->memberChannel) : 0;
}

bool AbstractHardwareOscilloscopeCombined::isRangeMaxReachable(uint16_t channel) {
  const ChannelOwner* owner = ownerOf(channel);
  return owner != nullptr && owner->member->isRangeMaxReachable(owner->memberChannel);
}

DataRawType AbstractHardwareOscilloscopeCombined::getDataRawType(uint16_t channel) {
  const ChannelOwner* owner = ownerOf(channel);
  // Unlike the other channel queries, which answer 0 or false, an unknown channel throws here.
  if (owner == nullptr) throw std::out_of_range("Invalid channel");
  return owner->member->getDataRawType(owner->memberChannel);
}

bool AbstractHardwareOscilloscopeCombined::setEarthlockEnabled(uint16_t channel, bool enabled) {
  const ChannelOwner* owner = ownerOf(channel);
  // The member is called with its own channel number, and only if the combined channel exists.
  return owner != nullptr && owner->member->setEarthlockEnabled(owner->memberChannel, enabled);
}

bool AbstractHardwareOscilloscopeCombined::setEarthlockThreshold(uint16_t channel, double threshold) {
  const ChannelOwner* owner = ownerOf(channel);
  return owner != nullptr && owner->member->setEarthlockThreshold(owner->memberChannel, threshold);
}

}  // namespace korvex::hw
