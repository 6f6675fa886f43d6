// SPDX-License-Identifier: GPL-3.0-or-later
// Wireless instruments coupled by their wireless trigger modules: every start
// sets each member's radio up, makes the member with the channel trigger the
// master and keeps the members' clocks in step; every trigger is watched and
// validated, and block data are aligned by the measured radio delay.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <unordered_map>
#include <vector>

#include "combined/combined_oscilloscope.h"

struct korvex_tp_context_s;

namespace korvex::hw {

class WirelessTriggerModule;

class HardwareOscilloscopeCombinedWCMI : public AbstractHardwareOscilloscopeCombined {
 public:
  static constexpr uint32_t kIoSignalStrength = 0x1080001;
  static constexpr uint32_t kIoClockSynchronized = 0x1080002;
  static constexpr uint32_t kWatchdogRounds = 200;
  static constexpr std::chrono::milliseconds kWatchdogInterval{10};
  static constexpr std::chrono::milliseconds kSettleTime{2};
  static constexpr int64_t kClockCountTolerance = 9999;

  using MemberStep = std::function<void(size_t position, AbstractHardwareOscilloscope& member)>;

  static std::shared_ptr<AbstractHardwareOscilloscope> create(const std::vector<Member>& members);

  explicit HardwareOscilloscopeCombinedWCMI(std::vector<Member> members);
  ~HardwareOscilloscopeCombinedWCMI() override;

  void eventDataReady() override;
  bool start(const OscilloscopeSettings& settings, bool flag) override;
  uint32_t stop() override;
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;
  size_t getMasterIndex() const override { return static_cast<size_t>(masterIndex_); }
  void afterConstruction() override;

 protected:
  void initResolutions(const AbstractHardwareOscilloscope& first) override;
  void eventTriggeredHW(AbstractHardwareOscilloscope& member) override;
  void prepareMasterSettings(const OscilloscopeSettings& combined, const OscilloscopeInfo& info,
                             OscilloscopeSettings& member) override {
    prepareMemberClockOutput(combined, info, member);
  }
  void prepareSlaveSettings(const OscilloscopeSettings& combined, const OscilloscopeInfo& info,
                            OscilloscopeSettings& member) override {
    prepareMemberClockOutput(combined, info, member);
  }
  bool isInternalTriggerInput(const AbstractHardwareOscilloscope&, size_t) const override { return true; }
  TriggerInputSettings getInternalTriggerInput(const AbstractHardwareOscilloscope& member,
                                               const OscilloscopeSettings& settings, size_t index) const override;
  bool isInternalTriggerOutput(const AbstractHardwareOscilloscope&, size_t) const override { return true; }
  TriggerOutputSettings getInternalTriggerOutput(const AbstractHardwareOscilloscope& member,
                                                 const OscilloscopeSettings& settings, size_t index) const override;

  // Runs step for every member, in parallel chunks on the pool with the last
  // chunk on the caller; a throwing step counts as failed. Answers whether
  // every step succeeded.
  bool forEachMemberParallel(const MemberStep& step);
  WirelessTriggerModule& moduleOf(const AbstractHardwareOscilloscope& member);

  bool synchronizeLink();
  bool correctClockRates();
  void runTriggerWatchdog(std::stop_token stopToken);
  void validateTrigger();

 private:
  static void prepareMemberClockOutput(const OscilloscopeSettings&, const OscilloscopeInfo& info,
                                       OscilloscopeSettings& member);
  void decideClockSynchronisation();
  void chooseMaster(const OscilloscopeSettings& settings);
  void endWatchdog();
  void alignSlaves();
  uint32_t answerSignalStrength(const void* input, uint32_t inputSize, void* output, uint32_t* outputSize);

  korvex_tp_context_s* poolContext_ = nullptr;
  int32_t masterIndex_ = 0;
  std::mutex watchdogMutex_;
  std::unique_ptr<std::jthread> triggerWatchdog_;
  std::unordered_map<std::shared_ptr<AbstractHardware>, std::unique_ptr<WirelessTriggerModule>> modules_;
  bool skipClockSyncOnce_ = true;
  bool softwareClockSyncRequired_ = false;
  bool clockSynchronized_ = false;
  std::atomic<bool> triggerValid_{true};
  std::atomic<bool> rfFailureReported_{false};
  int64_t lastLinkSync_ = 0;
};

// The index in an ascending frequency list nearest to 16369000 Hz, a tie
// going to the higher entry; 0 for an empty list.
uint64_t clockOutputIndexNearReference(const std::vector<double>& frequencies);

}  // namespace korvex::hw
