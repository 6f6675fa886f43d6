// SPDX-License-Identifier: GPL-3.0-or-later
// The oscilloscope driver of the simulated instruments: no hardware, one
// demo signal generator per channel, and a measuring thread that emulates
// triggering, pre-samples, timing, block and stream mode. The capability
// record and verifier are those of the real model it imitates.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "drivers/demo/demo_signal_generator.h"
#include "drivers/demo/software_trigger.h"
#include "hardware/oscilloscope_hardware.h"

namespace korvex::hw {

// Fills the capability record of the imitated model from the device info.
using OscilloscopeInfoFiller = std::function<void(OscilloscopeInfo&, const DeviceInfo&)>;
// Makes the imitated model's verifier over the record, for a product id.
using OscilloscopeVerifierFactory =
    std::function<std::shared_ptr<AbstractHardwareVerify>(const OscilloscopeInfo&, uint32_t productId)>;

// Flags word: the low byte tells that the instrument has a battery, the high
// byte is the answer to the channel service request 0x50001.
constexpr uint16_t kDemoFlagBattery = 0x0001;

// A demo instrument with a battery reports it present, charging on its
// charger at 75 %, 30 minutes to full; without one nothing changes.
void applyDemoBattery(BatteryState& battery, bool present);

class HardwareOscilloscopeDemo : public AbstractHardwareOscilloscope {
 public:
  HardwareOscilloscopeDemo(const DeviceInfo& deviceInfo, uint16_t channelCount, const OscilloscopeInfoFiller& fillInfo,
                           const OscilloscopeVerifierFactory& createVerifier, uint16_t flags);
  ~HardwareOscilloscopeDemo() override;

  DemoSignalGenerator& signalGenerator(uint16_t channel) { return *generators_.at(channel); }
  uint16_t channelCount() const { return channelCount_; }

  bool isTimeoutTriggered() override { return timeoutTriggered_; }
  bool isForceTriggered() override { return forceTriggered_; }
  bool isChannelTriggered(uint16_t channel) override;
  bool isTriggerInputTriggered(uint32_t /*id*/) override { return false; }
  bool start(const OscilloscopeSettings& settings, bool configureOnly) override;
  // Also answers stopped when the thread is idle: a failed run has ended
  // already. A start the thread has not taken up yet is not cancelled.
  uint32_t stop() override;
  bool forceTrigger() override;
  uint32_t getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override;
  const std::vector<uint8_t>* getProbelinkData() override { return &probelinkResult_; }
  uint64_t getValidPreSampleCount() override { return validPreSamples_; }
  int64_t getDataRawValueMin(uint16_t channel) override { return rawMin_.at(channel); }
  int64_t getDataRawValueZero(uint16_t channel) override { return rawZero_.at(channel); }
  int64_t getDataRawValueMax(uint16_t channel) override { return rawMax_.at(channel); }
  bool isRangeMaxReachable(uint16_t /*channel*/) override { return false; }
  DataRawType getDataRawType(uint16_t channel) override { return rawType_.at(channel); }
  bool setEarthlockEnabled(uint16_t /*channel*/, bool /*enabled*/) override { return true; }
  bool setEarthlockThreshold(uint16_t /*channel*/, double /*threshold*/) override { return true; }
  uint64_t getMemorySize() override { return 0; }
  uint64_t getMemoryPosition() override { return 0; }
  void setMemoryPosition(uint64_t /*position*/) override {}
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;

  // Samples of the current or latest stream that were lost: blocks that found
  // both buffers still unread, or whose time passed while the instrument was
  // busy with an earlier block.
  uint64_t getLostSampleCount() const { return lostSamples_; }
  // Runs on the measuring thread after each stream block is generated, before
  // it is due; a test stalls the instrument with it. Taken at each start.
  void setStreamBlockHook(std::function<void()> hook);

 private:
  // A stream's blocks wait for their reader in this many buffers.
  static constexpr uint64_t kStreamBuffers = 2;

  // How the trigger search of a block measurement ended.
  enum class BlockEnd { Triggered, Dropped };

  void measure();
  // One accepted start, from taking it up to its last event.
  void runMeasurement();
  void runProbelinkTest();
  void runBlock();
  void runStream();
  BlockEnd searchTrigger(uint64_t pre, uint64_t& elapsed, const std::vector<uint64_t>& startPositions);
  BlockEnd waitForForce(uint64_t& elapsed);
  bool finishTrigger(uint64_t pre, uint64_t elapsed, const std::vector<uint64_t>& startPositions, uint64_t& validPre);
  // Generates count samples per enabled channel into buffer index `which` at
  // sample offset `at`, spreading the channels over the thread pool.
  void generateChannels(size_t which, uint64_t at, uint64_t count);
  Trigger::Levels computeTriggerLevels(uint16_t channel) const;
  bool canTrigger(uint16_t channel);
  bool stillArmed();
  void post(void (AbstractHardwareOscilloscope::*event)());
  void sleepFor(double seconds);

  const uint16_t flags_;
  const uint16_t channelCount_;
  std::vector<std::unique_ptr<DemoSignalGenerator>> generators_;
  std::vector<std::vector<std::vector<uint8_t>>> buffers_;
  std::vector<int64_t> rawMin_;
  std::vector<int64_t> rawZero_;
  std::vector<int64_t> rawMax_;
  std::vector<DataRawType> rawType_;
  std::vector<uint8_t> probelinkResult_;
  OscilloscopeSettings current_;

  mutable std::mutex stateLock_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool starting_ = true;
  bool exit_ = false;
  bool armed_ = false;
  bool forceRequest_ = false;
  bool measuring_ = false;
  std::atomic<bool> triggered_{false};
  uint32_t measurementCounter_ = 0;
  std::atomic<uint64_t> validPreSamples_{0};
  uint64_t readBlocks_ = 0;
  uint64_t producedBlocks_ = 0;
  std::atomic<uint64_t> lostSamples_{0};
  std::function<void()> streamBlockHook_;
  std::vector<bool> channelTriggered_;
  std::atomic<bool> timeoutTriggered_{false};
  std::atomic<bool> forceTriggered_{false};
  std::atomic<bool> radioFailureEmulation_{false};
  std::thread thread_;
};

}  // namespace korvex::hw
