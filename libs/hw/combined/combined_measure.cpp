// SPDX-License-Identifier: GPL-3.0-or-later
// The measuring side of a combined oscilloscope: start, stop, the parallel
// read-out and the folding of the members' events.
#include <algorithm>
#include <future>
#include <stdexcept>
#include <thread>

#include "combined/combined_oscilloscope.h"

namespace korvex::hw {

namespace {

// The range is clipped to the settings' channel list, so channels beyond its end count as not
// enabled.
bool anyEnabled(const OscilloscopeSettings& settings, size_t first, size_t count) {
  for (size_t c = first; c < first + count && c < settings.channels.size(); ++c) {
    if (settings.channels[c].enabled) return true;
  }
  return false;
}

}  // namespace

// Replaces only the channel and trigger port lists of share; everything else must already be in
// it, which is why startMembers begins with a copy of the caller's settings. A caller list that is
// too short makes at() throw, and start turns that into false.
void AbstractHardwareOscilloscopeCombined::shareSettings(const AbstractHardwareOscilloscope& member,
                                                         const OscilloscopeSettings& caller, Offsets& offsets,
                                                         OscilloscopeSettings& share) const {
  const OscilloscopeInfo& memberInfo = member.getInfo();
  share.channels.clear();
  for (size_t c = 0; c < memberInfo.channels.size(); ++c)
    share.channels.push_back(caller.channels.at(offsets.channel++));
  share.triggerInputs.clear();
  for (size_t j = 0; j < memberInfo.triggerInputs.size(); ++j) {
    // An internal port has no entry in the caller's list, so the offset moves only for visible
    // ports. This must agree with the counts made by addTriggerInputs and addTriggerOutputs.
    share.triggerInputs.push_back(isInternalTriggerInput(member, j) ? getInternalTriggerInput(member, caller, j)
                                                                    : caller.triggerInputs.at(offsets.input++));
  }
  share.triggerOutputs.clear();
  for (size_t j = 0; j < memberInfo.triggerOutputs.size(); ++j) {
    share.triggerOutputs.push_back(isInternalTriggerOutput(member, j) ? getInternalTriggerOutput(member, caller, j)
                                                                      : caller.triggerOutputs.at(offsets.output++));
  }
}

bool AbstractHardwareOscilloscopeCombined::start(const OscilloscopeSettings& settings, bool initOnly) {
  // Thrown outside the try block, so this reaches the caller, while a failure during the start
  // itself gives false.
  if (initOnly) throw std::runtime_error("Not supported");
  try {
    startMembers(settings);
    return true;
  } catch (...) {
    // The failure may have come at any step, so members that were never started are asked to stop
    // as well.
    for (const Member& member : members_) {
      try {
        member->stop();
      } catch (...) {
        // Every member is asked to stop, whatever the others answer.
      }
    }
    return false;
  }
}

void AbstractHardwareOscilloscopeCombined::startMembers(const OscilloscopeSettings& settings) {
  // The counters and stream states are reset before the first member starts, because reports
  // arrive on the members' threads and one counted before the reset would be lost.
  if (settings.measureMode == kMeasureModeBlock) {
    dataReadyCount_.exchange(0);
    triggeredCount_.exchange(0);
  } else {
    std::lock_guard lock(streamMutex_);
    size_t first = 0;
    for (const Member& member : members_) {
      const size_t count = member->getInfo().channels.size();
      streamState_[member.get()] = {0, anyEnabled(settings, first, count)};
      first += count;
    }
  }
  overflowCount_.exchange(0);
  measureMode_.store(settings.measureMode);
  sampleRate_.store(settings.sampleRate);
  resolution_ = settings.resolution;

  OscilloscopeSettings masterSettings = settings;
  Offsets offsets;
  // Finds where the master's share begins by adding up the members before it. With members of 2, 2
  // and 4 channels and the second as master, its channels start at index 2.
  for (const Member& member : members_) {
    if (member == master_) {
      shareSettings(*member, settings, offsets, masterSettings);
      break;
    }
    offsets.channel += member->getInfo().channels.size();
    offsets.input += triggerInputCounts_.at(member.get());
    offsets.output += triggerOutputCounts_.at(member.get());
  }
  prepareMasterSettings(settings, master_->getInfo(), masterSettings);
  // The master is started twice: with initOnly set before the slaves, and without it once each
  // slave has started. Both calls must get the same prepared settings.
  if (!master_->start(masterSettings, true)) throw std::runtime_error("Master init failed!");

  // One settings object serves the slaves in turn. shareSettings refills its lists each time, but
  // other fields changed by prepareSlaveSettings carry over to the next slave.
  OscilloscopeSettings slaveSettings = settings;
  slaveSettings.triggerTimeout = -1;
  offsets = {};
  for (const Member& member : members_) {
    if (member == master_) {
      // The master's share is skipped rather than ignored; otherwise the slaves after it would be
      // given the master's channels and ports.
      offsets.channel += member->getInfo().channels.size();
      offsets.input += triggerInputCounts_.at(member.get());
      offsets.output += triggerOutputCounts_.at(member.get());
      continue;
    }
    shareSettings(*member, settings, offsets, slaveSettings);
    prepareSlaveSettings(settings, member->getInfo(), slaveSettings);
    if (!member->start(slaveSettings, false)) throw std::runtime_error("Slave start failed!");
  }
  if (!master_->start(masterSettings, false)) throw std::runtime_error("Master start failed!");
}

uint32_t AbstractHardwareOscilloscopeCombined::stop() {
  bool anyStopped = false;
  uint32_t refused = 0;
  for (const Member& member : members_) {
    if (member->stop() != 0) {
      anyStopped = true;
    } else {
      ++refused;
    }
  }
  if (measureMode_.load() == kMeasureModeBlock) {
    // A member that never reports would hold the caller for ever.
    const auto deadline = std::chrono::steady_clock::now() + stopSettleTimeout_;
    // Members whose stop returned 0 are expected to report data-ready, before or during this wait.
    // With three members and one such answer, the wait ends when the count is 1. Removal ends it
    // early with 0, even if other members did stop.
    while (dataReadyCount_.load() != refused && std::chrono::steady_clock::now() < deadline) {
      if (isRemoved()) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return anyStopped ? 1 : 0;
}

// Reads the members in parallel, each into its own consecutive slice of the buffers. If
// channelCount leaves a member without a channel, the result is 0, although the reads already
// begun still run to their end.
uint32_t AbstractHardwareOscilloscopeCombined::getData(void** buffers, uint16_t channelCount, uint64_t start,
                                                       uint32_t length) {
  std::vector<std::future<uint32_t>> reads;
  bool complete = true;
  size_t offset = 0;
  for (const Member& member : members_) {
    const size_t memberChannels = member->getInfo().channels.size();
    // With two members of 4 channels and a channelCount of 6, the first gets 4 buffers and the
    // second 2.
    const size_t n = offset < channelCount ? std::min<size_t>(memberChannels, channelCount - offset) : 0;
    if (n < 1) {
      complete = false;
      break;
    }
    void** memberBuffers = buffers + offset;
    // member refers to the element in members_, not to a copy local to the loop, so the reference
    // stays valid in the thread. Futures from std::async wait when destroyed, so no read outlives
    // this call even if get() rethrows a member's exception.
    reads.push_back(std::async(std::launch::async, [&member, memberBuffers, n, start, length] {
      return member->getData(memberBuffers, static_cast<uint16_t>(n), start, length);
    }));
    offset += memberChannels;
  }
  uint32_t delivered = length;
  // Only samples present in all the reads count: 1000, 1000 and 800 give 800.
  for (auto& read : reads) delivered = std::min(delivered, read.get());
  return complete ? delivered : 0;
}

const std::vector<uint8_t>* AbstractHardwareOscilloscopeCombined::getProbelinkData() {
  // Members without data keep zeros in their slots. The result points to a field that the next
  // call overwrites.
  probelink_.assign(channelMap_.size(), 0);
  size_t offset = 0;
  for (const Member& member : members_) {
    const size_t count = member->getInfo().channels.size();
    if (const std::vector<uint8_t>* result = member->getProbelinkData()) {
      std::copy_n(result->begin(), std::min(count, result->size()),
                  probelink_.begin() + static_cast<ptrdiff_t>(offset));
    }
    offset += count;
  }
  return &probelink_;
}

void AbstractHardwareOscilloscopeCombined::post(void (AbstractHardwareOscilloscope::*raise)()) {
  eventLoop().post([this, raise] { (this->*raise)(); });
}

void AbstractHardwareOscilloscopeCombined::eventHandlerHW(AbstractHardwareOscilloscope& member, Event event,
                                                          uint32_t value) {
  switch (event) {
    case Event::DataReady: return eventDataReadyHW(member);
    case Event::DataOverflow: return eventDataOverflowHW(member);
    case Event::Triggered: return eventTriggeredHW(member);
    case Event::EarthlockError: return eventScpEarthlockErrorHW(member, static_cast<uint16_t>(value));
    case Event::BatteryChanged: eventLoop().post([this] { emitEvent(Event::BatteryChanged, 0); }); return;
    default: return;
  }
}

void AbstractHardwareOscilloscopeCombined::eventDataReadyHW(AbstractHardwareOscilloscope& member) {
  const int32_t mode = measureMode_.load();
  if (mode == kMeasureModeBlock) {
    // fetch_add returns the old count, so adding 1 gives this report's own number. With three
    // members only the third report posts, even when reports arrive at the same time.
    if (dataReadyCount_.fetch_add(1) + 1 == members_.size()) post(&AbstractHardwareOscilloscope::eventDataReady);
    return;
  }
  // Runs on the member's thread: a report outside block and stream mode is
  // dropped rather than thrown there.
  if (mode != kMeasureModeStream) return;
  {
    // One combined event needs a pending block from each member with enabled channels. If A has 2
    // blocks and B none, nothing is posted; B's next block takes A to 1 and B to 0 and posts once.
    // Checking and counting down under one lock keeps two threads from using the same blocks
    // twice.
    std::lock_guard lock(streamMutex_);
    ++streamState_[&member].pendingBlocks;
    for (const auto& [who, state] : streamState_) {
      if (state.hasEnabledChannels && state.pendingBlocks == 0) return;
    }
    for (auto& [who, state] : streamState_) {
      if (state.hasEnabledChannels) --state.pendingBlocks;
    }
  }
  post(&AbstractHardwareOscilloscope::eventDataReady);
}

void AbstractHardwareOscilloscopeCombined::eventDataOverflowHW(AbstractHardwareOscilloscope&) {
  // Only the first overflow after a start is passed on; startMembers resets the count.
  if (overflowCount_.fetch_add(1) == 0) post(&AbstractHardwareOscilloscope::eventDataOverflow);
}

void AbstractHardwareOscilloscopeCombined::eventTriggeredHW(AbstractHardwareOscilloscope&) {
  if (triggeredCount_.fetch_add(1) + 1 == members_.size()) post(&AbstractHardwareOscilloscope::eventTriggered);
}

void AbstractHardwareOscilloscopeCombined::eventScpEarthlockErrorHW(AbstractHardwareOscilloscope& member,
                                                                    uint16_t channel) {
  // Turns the member's channel into the combined number by adding the channels of the members
  // before it: channel 1 of the second member becomes 5 when the first has 4.
  uint16_t combined = channel;
  for (const Member& m : members_) {
    if (m.get() == &member) break;
    combined = static_cast<uint16_t>(combined + m->getInfo().channels.size());
  }
  eventLoop().post([this, combined] { eventScpEarthlockError(combined); });
}

}  // namespace korvex::hw
