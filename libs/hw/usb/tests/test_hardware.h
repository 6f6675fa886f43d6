// SPDX-License-Identifier: GPL-3.0-or-later
// Minimal drivers over the USB hardware bases, as the real drivers build
// them, with their protected state opened up for the tests.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "usb/hardware_fx.h"

namespace korvex::hw::usb_testing {

// Collects a hardware object's events from whatever thread raises them.
class EventRecorder {
 public:
  void connect(AbstractHardware& hardware) {
    connection_ = hardware.eventSignal().connect([this](Event event, uint32_t) {
      std::lock_guard lock(mutex_);
      events_.push_back(event);
      changed_.notify_all();
    });
  }

  std::vector<Event> waitFor(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(2), [&] { return events_.size() >= count; });
    return events_;
  }

 private:
  ScopedConnection connection_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
};

class TestScopeFX2 final : public AbstractHardwareOscilloscopeFX2 {
 public:
  TestScopeFX2(const std::shared_ptr<FX2>& fx2, uint16_t channels)
      : AbstractHardwareUSB(fx2->getDevice()), AbstractHardwareOscilloscopeFX2(fx2, channels) {
    dataRawType_ = DataRawType::UInt8;
    for (ChannelInfo& channel : info().channels) channel.ranges[1] = {0.8, 8};
    eventLoop().start();
  }
  ~TestScopeFX2() override { eventLoop().stop(); }

  bool start(const OscilloscopeSettings&, bool) override { return true; }
  int64_t getDataRawValueMin(uint16_t) override { return 10; }
  int64_t getDataRawValueZero(uint16_t) override { return 128; }
  int64_t getDataRawValueMax(uint16_t) override { return 250; }

  void setStream(std::vector<bool> enabled, DataRawType type, uint32_t factor = 1, int32_t coupling = 1) {
    streamMeasureMode_ = kMeasureModeStream;
    for (size_t ch = 0; ch < streamChannels_.size(); ++ch)
      streamChannels_[ch] = {ch < enabled.size() && enabled[ch], coupling};
    dataRawType_ = type;
    streamFactor_ = factor;
  }
  void setPost(uint8_t shift, bool clip) {
    postShift_ = shift;
    postClip_ = clip;
  }
  void setBlock(uint64_t recordLength, uint64_t preSamples, uint64_t validPreSamples, uint64_t triggerAddress) {
    streamMeasureMode_ = kMeasureModeBlock;
    recordLength_ = recordLength;
    preSampleCount_ = preSamples;
    validPreSampleCount_ = validPreSamples;
    triggerAddress_ = triggerAddress;
  }
  void setValidity(uint64_t preSamples, uint32_t startSkip, bool limitByPreSamples, uint64_t limit) {
    preSampleCount_ = preSamples;
    startSkip_ = startSkip;
    limitByPreSampleCount_ = limitByPreSamples;
    validPreSampleLimit_ = limit;
  }
  void setRangeIndex(size_t channel, uint64_t index) { rangeIndices_.at(channel) = index; }
  int32_t measureMode() const { return streamMeasureMode_; }
  bool triggered() const { return triggered_.load(); }
};

class TestScopeFX3 final : public AbstractHardwareOscilloscopeFX3 {
 public:
  explicit TestScopeFX3(const std::shared_ptr<FX3>& fx3)
      : AbstractHardwareUSB(fx3->getDevice()), AbstractHardwareOscilloscopeFX3(fx3, 2) {
    eventLoop().start();
  }
  ~TestScopeFX3() override { eventLoop().stop(); }

  bool start(const OscilloscopeSettings&, bool) override { return true; }
  uint32_t stop() override { return 1; }
  bool forceTrigger() override { return false; }
  uint64_t getValidPreSampleCount() override { return 0; }
  int64_t getDataRawValueMin(uint16_t) override { return 0; }
  int64_t getDataRawValueZero(uint16_t) override { return 0; }
  int64_t getDataRawValueMax(uint16_t) override { return 0; }
  bool isRangeMaxReachable(uint16_t) override { return true; }
  uint64_t getMemorySize() override { return 0; }
  uint64_t getMemoryPosition() override { return 0; }
  void setMemoryPosition(uint64_t) override {}
};

class TestGeneratorFX2 final : public AbstractHardwareGeneratorFX2 {
 public:
  explicit TestGeneratorFX2(const std::shared_ptr<FX2>& fx2)
      : AbstractHardwareUSB(fx2->getDevice()), AbstractHardwareGeneratorFX2(fx2) {
    eventLoop().start();
  }
  ~TestGeneratorFX2() override { eventLoop().stop(); }

  void start(const GeneratorSettings&) override {}
  void stop(const GeneratorSettings&) override {}
};

}  // namespace korvex::hw::usb_testing
