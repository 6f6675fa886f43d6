// SPDX-License-Identifier: GPL-3.0-or-later
// Several member oscilloscopes measuring as one: one capability record merged
// from theirs, their channels and trigger ports side by side, a master started
// last, a parallel read-out and one event stream folded from theirs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "hardware/oscilloscope_hardware.h"

namespace korvex::hw {

class AbstractHardwareOscilloscopeCombined : public AbstractHardwareOscilloscope {
 public:
  using Member = std::shared_ptr<AbstractHardwareOscilloscope>;

  // Throws std::runtime_error "Invalid serial number" for a lowest member
  // serial of 0 or one that wraps to 0 once combined.
  explicit AbstractHardwareOscilloscopeCombined(std::vector<Member> members);
  ~AbstractHardwareOscilloscopeCombined() override;

  bool isTimeoutTriggered() override { return master_->isTimeoutTriggered(); }
  bool isForceTriggered() override { return master_->isForceTriggered(); }
  bool isChannelTriggered(uint16_t channel) override;
  bool isTriggerInputTriggered(uint32_t id) override;
  bool start(const OscilloscopeSettings& settings, bool initOnly) override;
  uint32_t stop() override;
  bool forceTrigger() override { return master_->forceTrigger(); }
  uint32_t getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override;
  const std::vector<uint8_t>* getProbelinkData() override;
  uint32_t getMeasuredSegmentCount() override { return 0; }
  uint64_t getValidPreSampleCount() override;
  int64_t getDataRawValueMin(uint16_t channel) override;
  int64_t getDataRawValueZero(uint16_t channel) override;
  int64_t getDataRawValueMax(uint16_t channel) override;
  bool isRangeMaxReachable(uint16_t channel) override;
  DataRawType getDataRawType(uint16_t channel) override;
  bool setEarthlockEnabled(uint16_t channel, bool enabled) override;
  bool setEarthlockThreshold(uint16_t channel, double threshold) override;
  uint64_t getMemorySize() override { return 0; }
  uint64_t getMemoryPosition() override { return 0; }
  void setMemoryPosition(uint64_t) override {}

  virtual size_t getMasterIndex() const { return members_.size() / 2; }
  virtual void afterConstruction();

  const std::vector<Member>& getMembers() const { return members_; }
  const Member& getMaster() const { return master_; }
  const Member& getSerialSource() const { return serialSource_; }

  // How long a block-mode stop waits for the members' data-ready reports; tests set a wait far
  // longer than any machine's pause, to tell an early end from a timed-out one.
  static constexpr std::chrono::milliseconds kStopSettleTimeout{1000};
  void setStopSettleTimeout(std::chrono::milliseconds timeout) { stopSettleTimeout_ = timeout; }

 protected:
  virtual void initResolutions(const AbstractHardwareOscilloscope& first);
  virtual void eventTriggeredHW(AbstractHardwareOscilloscope& member);
  virtual void prepareMasterSettings(const OscilloscopeSettings&, const OscilloscopeInfo&, OscilloscopeSettings&) {}
  virtual void prepareSlaveSettings(const OscilloscopeSettings&, const OscilloscopeInfo&, OscilloscopeSettings&) {}
  virtual bool isInternalTriggerInput(const AbstractHardwareOscilloscope&, size_t) const { return false; }
  virtual TriggerInputSettings getInternalTriggerInput(const AbstractHardwareOscilloscope&, const OscilloscopeSettings&,
                                                       size_t) const {
    return {};
  }
  virtual bool isInternalTriggerOutput(const AbstractHardwareOscilloscope&, size_t) const { return false; }
  virtual TriggerOutputSettings getInternalTriggerOutput(const AbstractHardwareOscilloscope&,
                                                         const OscilloscopeSettings&, size_t) const {
    return {};
  }

  void eventHandlerHW(AbstractHardwareOscilloscope& member, Event event, uint32_t value);
  void eventDataReadyHW(AbstractHardwareOscilloscope& member);
  void eventDataOverflowHW(AbstractHardwareOscilloscope& member);
  void eventScpEarthlockErrorHW(AbstractHardwareOscilloscope& member, uint16_t channel);

  int32_t measureMode() const { return measureMode_.load(); }
  // Reset by a block start; counted by eventTriggeredHW.
  std::atomic<uint32_t>& triggeredCount() { return triggeredCount_; }
  void setMaster(const Member& member) { master_ = member; }
  // Claims every member for this combination and calls setUp(index, member) under the member's
  // combination lock.
  template <typename SetUp>
  void claimMembers(SetUp setUp) {
    for (size_t i = 0; i < members_.size(); ++i) {
      const auto lock = members_[i]->lockCombination();
      members_[i]->setCombinedBy(this);
      setUp(i, members_[i]);
    }
  }
  // Calls action(member) for each member still claimed by this combination, under its lock: a
  // newer combination of the same instruments may have claimed some before this one ends.
  template <typename Action>
  void forEachClaimedMember(Action action) {
    for (const Member& member : members_) {
      const auto lock = member->lockCombination();
      if (member->combinedBy() == this) action(*member);
    }
  }
  // No member event reaches the object any more, and none is still being handled when this
  // returns: every most-derived destructor calls it first, while the whole object still exists.
  void disconnectMembers();
  double sampleRate() const { return sampleRate_.load(); }
  uint8_t resolution() const { return resolution_; }

 private:
  struct ChannelOwner {
    AbstractHardwareOscilloscope* member;
    uint16_t memberChannel;
  };
  struct StreamState {
    uint32_t pendingBlocks = 0;
    bool hasEnabledChannels = false;
  };

  void addFirstMember(const AbstractHardwareOscilloscope& member);
  void addMember(const AbstractHardwareOscilloscope& member);
  void addChannels(const AbstractHardwareOscilloscope& member);
  void addTriggerInputs(const AbstractHardwareOscilloscope& member, uint32_t position);
  void addTriggerOutputs(const AbstractHardwareOscilloscope& member, uint32_t position);
  // The owner of a combined channel; null outside the channel map.
  const ChannelOwner* ownerOf(uint16_t channel) const;
  // The caller's settings cut to one member's channels and trigger ports;
  // offsets index the caller's lists and advance past the member.
  struct Offsets {
    size_t channel = 0;
    size_t input = 0;
    size_t output = 0;
  };
  void shareSettings(const AbstractHardwareOscilloscope& member, const OscilloscopeSettings& caller, Offsets& offsets,
                     OscilloscopeSettings& share) const;
  void startMembers(const OscilloscopeSettings& settings);
  void post(void (AbstractHardwareOscilloscope::*raise)());

  std::vector<Member> members_;
  std::vector<ScopedConnection> memberEventConnections_;
  // A cut connection may still be running its handler on the member's thread; the handlers run
  // holding the gate, which disconnecting closes. Recursive: a handler may meet another event.
  struct MemberEventGate {
    std::recursive_mutex mutex;
    bool open = true;
  };
  std::shared_ptr<MemberEventGate> memberEventGate_ = std::make_shared<MemberEventGate>();
  Member master_;
  Member serialSource_;
  std::vector<ChannelOwner> channelMap_;
  std::map<const AbstractHardwareOscilloscope*, uint16_t> triggerInputCounts_;
  std::map<const AbstractHardwareOscilloscope*, uint16_t> triggerOutputCounts_;
  std::atomic<int32_t> measureMode_{kMeasureModeBlock};
  // Read by the data-ready jobs of a run while the next start sets it.
  std::atomic<double> sampleRate_{0};
  uint8_t resolution_ = 0;
  std::atomic<uint32_t> dataReadyCount_{0};
  std::atomic<uint32_t> triggeredCount_{0};
  std::mutex streamMutex_;
  std::map<const AbstractHardwareOscilloscope*, StreamState> streamState_;
  std::atomic<uint32_t> overflowCount_{0};
  std::vector<uint8_t> probelink_;
  std::chrono::milliseconds stopSettleTimeout_ = kStopSettleTimeout;
};

}  // namespace korvex::hw
