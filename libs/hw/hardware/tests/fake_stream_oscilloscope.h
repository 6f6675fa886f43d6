// SPDX-License-Identifier: GPL-3.0-or-later
// A stream-only oscilloscope for tests: each channel streams a function of the
// sample index, and the test decides when a chunk arrives; chunks and other
// events are raised on the instrument's own event-loop thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "hardware/oscilloscope_hardware.h"

namespace korvex::hw {

// start() saves the settings, rewinds the stream and sets the streaming flag; each chunk task
// posted to the event loop then raises data-ready and only afterwards moves position on. A handler
// that calls getData() inside the event thus reads from its chunk's first sample, since samples
// are computed on demand from position + start + i. deliverChunks() and raise() end in flush(),
// which relies on tasks running in the order posted, so the handlers have finished when the test
// continues.
class FakeStreamOscilloscope : public AbstractHardwareOscilloscope {
 public:
  using Stream = std::function<int64_t(uint64_t index)>;

  explicit FakeStreamOscilloscope(uint16_t channelCount = 1)
      : AbstractHardwareOscilloscope(channelCount),
        signals(channelCount, [](uint64_t) { return 0; }),
        types(channelCount, DataRawType::Int16) {
    OscilloscopeInfo& record = info();
    // measureModes is a bit set with one bit per mode, while the rate tables below are indexed by
    // the mode constant itself.
    record.measureModes = 1U << kMeasureModeStream;
    record.resolutions = {16};
    record.resolutionEnhanced = {false};
    record.recordLengthMax = {1000, 0};
    record.sampleRateMax[kMeasureModeStream] = {1e6};
    record.sampleRateMin[kMeasureModeStream] = {1};
    for (ChannelInfo& channel : record.channels) {
      channel.couplings = 1;
      channel.ranges[0] = {1, 10};
      channel.triggerKinds = 0x7FFF;
      channel.triggerConditions.fill(0x1F);
    }
    getDeviceInfo() = DeviceInfo(4711, 0x2A, 2, "Streamer", "ST", "-1");
    eventLoop().start();
  }
  // Posted tasks capture this and use derived members, so the loop must stop here; in the base
  // destructor those members would already be gone.
  ~FakeStreamOscilloscope() override { eventLoop().stop(); }

  OscilloscopeInfo& editInfo() { return info(); }

  // Delivers count chunks, one data-ready each, and waits until they were handled.
  void deliverChunks(int count) {
    for (int i = 0; i < count; ++i) {
      eventLoop().post([this] {
        // Checked in each task, so a handler that stops the instrument during one chunk silences
        // the chunks already queued behind it.
        if (!streaming.load()) return;
        eventDataReady();
        position += chunkLength.load();
      });
    }
    flush();
  }
  // Raises an event as the instrument does, on its own thread.
  void raise(Event event, uint32_t value = 0) {
    // Neither the streaming flag nor position is touched here, and value is dropped for the two
    // data events.
    eventLoop().post([this, event, value] {
      if (event == Event::DataReady) return eventDataReady();
      if (event == Event::DataOverflow) return eventDataOverflow();
      emitEvent(event, value);
    });
    flush();
  }
  void flush() {
    // The promise can live on the stack because wait() holds this frame until the task has set it.
    // Called from the loop's own thread, it would wait forever.
    std::promise<void> done;
    eventLoop().post([&done] { done.set_value(); });
    done.get_future().wait();
  }

  OscilloscopeSettings startedSettings() {
    std::lock_guard lock(mutex_);
    return started_;
  }

  bool start(const OscilloscopeSettings& settings, bool /*flag*/) override {
    std::lock_guard lock(mutex_);
    started_ = settings;
    // Length and position are set before the flag, so a chunk task that sees streaming also sees
    // the new run's values.
    chunkLength.store(settings.recordLength);
    position = 0;
    streaming.store(true);
    ++starts;
    return true;
  }
  uint32_t stop() override {
    streaming.store(false);
    ++stops;
    return 1;
  }
  bool forceTrigger() override { return false; }
  uint32_t getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override {
    for (uint16_t n = 0; n < channelCount && n < signals.size(); ++n) {
      if (buffers[n] == nullptr) continue;
      for (uint32_t i = 0; i < length; ++i) write(n, buffers[n], i, signals[n](position + start + i));
    }
    return length;
  }
  uint64_t getValidPreSampleCount() override { return 0; }
  int64_t getDataRawValueMin(uint16_t) override { return -1000; }
  int64_t getDataRawValueZero(uint16_t) override { return 0; }
  int64_t getDataRawValueMax(uint16_t) override { return 1000; }
  bool isRangeMaxReachable(uint16_t channel) override { return channel == 0; }
  DataRawType getDataRawType(uint16_t channel) override { return types.at(channel); }
  uint64_t getMemorySize() override { return 0x5000; }
  uint64_t getMemoryPosition() override { return memoryPosition; }
  void setMemoryPosition(uint64_t value) override { memoryPosition = value; }
  uint32_t objectIo(uint32_t code, const void*, uint32_t, void*, uint32_t*) override {
    lastIoCode = code;
    return 77;
  }

  // Script, set before the measurement starts.
  std::vector<Stream> signals;
  std::vector<DataRawType> types;

  std::atomic<bool> streaming{false};
  std::atomic<uint32_t> chunkLength{0};
  std::atomic<int> starts{0};
  std::atomic<int> stops{0};
  uint64_t position = 0;
  uint64_t memoryPosition = 0;
  uint32_t lastIoCode = 0;

 private:
  // The index i counts elements, not bytes, so the buffer must match the type set for the channel.
  // Values are narrowed: 40000 written as Int16 becomes -25536.
  void write(uint16_t channel, void* buffer, uint32_t i, int64_t value) {
    if (types[channel] == DataRawType::Int16) {
      static_cast<int16_t*>(buffer)[i] = static_cast<int16_t>(value);
    } else {
      static_cast<int32_t*>(buffer)[i] = static_cast<int32_t>(value);
    }
  }

  std::mutex mutex_;
  OscilloscopeSettings started_;
};

}  // namespace korvex::hw
