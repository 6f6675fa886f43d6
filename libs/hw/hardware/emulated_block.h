// SPDX-License-Identifier: GPL-3.0-or-later
// Block mode for oscilloscope hardware that can only stream. In block mode the
// wrapper runs its source in stream mode, keeps the last record length of
// samples per channel in rings, searches every chunk for the trigger in
// software, collects the pre- and post-samples around the trigger point and,
// when the record is complete, stops the stream and reports data ready. In
// stream mode it passes everything through.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "hardware/emulated_block_triggers.h"
#include "hardware/oscilloscope_hardware.h"

namespace korvex::hw {

class HardwareOscilloscopeVirtualBlockMode : public AbstractHardwareOscilloscope {
  struct Key {};

 public:
  // The wrapper listens to its source for as long as it lives; a slot that
  // runs keeps it alive, so it must be owned by a shared pointer from the start.
  static std::shared_ptr<HardwareOscilloscopeVirtualBlockMode> create(
      std::shared_ptr<AbstractHardwareOscilloscope> source);

  HardwareOscilloscopeVirtualBlockMode(Key, std::shared_ptr<AbstractHardwareOscilloscope> source);
  ~HardwareOscilloscopeVirtualBlockMode() override;

  void eventDataReady() override;
  void eventDataOverflow() override;
  bool start(const OscilloscopeSettings& settings, bool flag) override;
  // Also answers stopped when a completed or failed record stopped the
  // stream before.
  uint32_t stop() override;
  // Accepted once the pre-sample hold-off is over and until the trigger;
  // it fires at the first sample of the next chunk.
  bool forceTrigger() override;
  uint32_t getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override;
  uint64_t getValidPreSampleCount() override;
  int64_t getDataRawValueMin(uint16_t channel) override;
  int64_t getDataRawValueZero(uint16_t channel) override;
  int64_t getDataRawValueMax(uint16_t channel) override;
  bool isRangeMaxReachable(uint16_t channel) override;
  DataRawType getDataRawType(uint16_t channel) override;
  uint64_t getMemorySize() override;
  uint64_t getMemoryPosition() override;
  void setMemoryPosition(uint64_t position) override;
  // Every code is the source's.
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;

 private:
  struct ChannelState {
    bool enabled = false;
    std::vector<uint8_t> ring;
    std::vector<uint8_t> chunk;
    bool triggerEnabled = false;
    int32_t triggerKind = 0;
    std::array<double, 2> triggerLevels{};
    std::array<double, 2> triggerHystereses{};
    int32_t triggerCondition = 0;
    std::array<double, 2> triggerTimes{};
    std::unique_ptr<AbstractVirtualBlockModeTrigger<int16_t>> search;
  };

  // Runs on the source's event thread.
  void handleSourceEvent(Event event, uint32_t value);
  // One chunk under the mutex; true when it completed the record.
  bool takeChunk();
  // The trigger position in the chunk after the hold-off at first, or
  // chunkLength_ when the chunk holds none.
  uint64_t findTrigger(uint64_t first);
  void createTriggerSearch(uint16_t channel);
  void releaseTriggerSearches();
  void appendToRings(uint64_t readOffset, uint64_t count);
  // After a failure on the source's thread: no chunk is taken any more, and
  // the run ends with the radio-link-failure event.
  void abandonMeasurement();

  const std::shared_ptr<AbstractHardwareOscilloscope> source_;
  bool firstChunkPending_ = false;
  std::atomic<bool> emulating_{false};
  bool anyTriggerEnabled_ = false;
  double sampleRate_ = 0;
  uint64_t recordLength_ = 0;
  uint64_t preSamples_ = 0;
  bool timeoutArmed_ = false;
  uint64_t timeoutRemaining_ = 0;
  uint32_t chunkLength_ = 0;
  uint64_t holdOff_ = 0;
  uint64_t toAppend_ = 0;
  uint64_t triggerIndex_ = 0;
  uint64_t writeIndex_ = 0;
  uint64_t validPreSamples_ = 0;
  bool stopRequested_ = false;
  bool stopped_ = false;
  bool triggered_ = false;
  bool complete_ = false;
  std::mutex mutex_;
  std::vector<ChannelState> channels_;
  std::atomic<bool> forceRequested_{false};
  ScopedConnection removedConnection_;
  ScopedConnection eventConnection_;
};

}  // namespace korvex::hw
