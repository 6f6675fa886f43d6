// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted oscilloscope driver for tests: it records what the device layer
// asks of it, delivers prepared samples, and raises its events from its own
// event-loop thread as real drivers do.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "hardware/oscilloscope_hardware.h"
#include "hardware/verifiers/oscilloscope_verify.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw::testing {

// The common rules, with a hardware trigger time-out limit, a trigger delay
// and channels that can be made unselectable or trigger-less.
class FakeOscilloscopeVerify : public AbstractHardwareOscilloscopeVerify {
 public:
  using AbstractHardwareOscilloscopeVerify::AbstractHardwareOscilloscopeVerify;

  // The common rule goes first and the limit is applied to its result. With the default limit of
  // 10, a result of 25 or infinity becomes 10, and a result of 2 stays 2.
  double verifyTriggerTimeout(double timeout, int32_t measureMode, double sampleRate) const override {
    const double t = AbstractHardwareOscilloscopeVerify::verifyTriggerTimeout(timeout, measureMode, sampleRate);
    return t > timeoutMax ? timeoutMax : t;
  }
  // Outside block mode the delay is always 0. In block mode it is limited to delayMax, which
  // starts at 0, so a test must raise that before any delay gets through.
  double verifyTriggerDelay(double delay, int32_t measureMode, double) const override {
    return measureMode == kMeasureModeBlock ? clampValue(delay, 0, delayMax) : 0;
  }
  // Only the channel number counts. The mode, rate, resolution and enabled channels are ignored.
  bool isChannelSelectable(uint16_t channel, int32_t, double, uint8_t, const ChannelEnables&) const override {
    return !unselectable.contains(channel);
  }
  bool isChannelTriggerAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                                 const ChannelEnables& enables, const ChannelEnables& triggerEnables) const override {
    // A listed channel is refused without asking the common rule. Any other channel still has to
    // pass it.
    return !noTrigger.contains(channel) && AbstractHardwareOscilloscopeVerify::isChannelTriggerAvailable(
                                               channel, measureMode, sampleRate, resolution, enables, triggerEnables);
  }

  double verifyTriggerTime(uint16_t channel, uint32_t index, double time, int32_t measureMode, double sampleRate,
                           int32_t kind, int32_t condition) const override {
    const double t = AbstractHardwareOscilloscopeVerify::verifyTriggerTime(channel, index, time, measureMode,
                                                                           sampleRate, kind, condition);
    // The default limit is infinity, so times pass as the common rule left them until a test
    // lowers it.
    return t > triggerTimeMax ? triggerTimeMax : t;
  }

  // These limits and sets are plain members, read by the methods above without a lock. Set them
  // before another thread starts verifying.
  double timeoutMax = 10;
  double triggerTimeMax = std::numeric_limits<double>::infinity();
  double delayMax = 0;
  std::set<uint16_t> unselectable;
  std::set<uint16_t> noTrigger;
};

// The raw limits are not derived from the type, so a test that changes the type must set fitting
// limits as well. The defaults are symmetric around zero and leave out -32768.
struct FakeChannel {
  DataRawType type = DataRawType::Int16;
  int64_t rawMin = -32767;
  int64_t rawZero = 0;
  int64_t rawMax = 32767;
  bool rangeMaxReachable = true;
  // The measured record; samples past its end read as the zero value.
  std::vector<int64_t> samples;
};

// Bipolar ranges of the volt couplings and the ohm ranges of the fake channels.
inline const std::vector<double> kFakeVoltRanges{0.2, 0.4, 0.8, 2, 4, 8, 20, 40, 80};
inline const std::vector<double> kFakeOhmRanges{100, 1000, 10000};

inline void fillFakeInfo(OscilloscopeInfo& info) {
  info.measureModes = 3;
  // Four entries, matched by position in resolutionEnhanced and in the sample rate lists below. A
  // test that changes their number must change all of them together.
  info.resolutions = {8, 12, 14, 16};
  info.resolutionEnhanced = {false, false, true, true};
  info.clockSources = 3;
  info.clockSourceFrequencies = {10e6, 20e6};
  info.clockOutputs = 5;
  info.clockOutputFrequencies = {10e6, 20e6};
  info.recordLengthMax = {1000000, 1000000};
  info.sampleRateMax = {std::vector<double>{10e6, 5e6, 5e6, 5e6}, std::vector<double>{200e6, 100e6, 6.25e6, 3.125e6}};
  info.sampleRateMin = {std::vector<double>(4, 1.0), std::vector<double>(4, 1.0)};
  info.segmentCountMax = 16;
  info.streamDataRateMax = 10e6;
  info.hasPresamplesValid = true;
  info.triggerInputs = {{0, "EXT 1", 0b11}, {1, "EXT 2", 0b10}};
  info.triggerOutputs = {{0, "EXT 1", 0b111000}};
  for (size_t n = 0; n < info.channels.size(); ++n) {
    ChannelInfo& c = info.channels[n];
    c.hasProbelink = n == 0;
    c.hasEarthlock = n == 0;
    // Bits 0, 1 and 4, the same indices that get ranges below. A coupling added here needs its own
    // range list too.
    c.couplings = 0b10011;
    c.impedance = 1e6;
    c.bandwidths = {20e6, 100e6};
    c.ranges[0] = kFakeVoltRanges;
    c.ranges[1] = kFakeVoltRanges;
    c.ranges[4] = kFakeOhmRanges;
    c.earthlockThresholdMin = 0.01;
    c.earthlockThresholdMax = 0.1;
    c.triggerKinds = 0x7FFF;
    // Gives every trigger kind the same single condition first. The lines below then replace the
    // entries of kinds 0, 1, 7 and 8, so they have to come after this one.
    c.triggerConditions.fill(0b00001);
    c.triggerConditions[0] = 0;
    c.triggerConditions[1] = 0b00110;
    c.triggerConditions[7] = 0b11110;
    c.triggerConditions[8] = 0b11111;
  }
}

// Plays the instrument's side of a measurement: start() keeps the settings, raise() sends the
// events, normally through the event loop, and getData() writes the prepared samples. Tests script
// it through the public members and read the counters afterwards. Many of these are atomic,
// because the test, the device layer and the loop may use them from different threads.
class FakeOscilloscope : public AbstractHardwareOscilloscope {
 public:
  explicit FakeOscilloscope(uint16_t channelCount = 2,
                            const std::function<void(OscilloscopeInfo&)>& fill = fillFakeInfo)
      : AbstractHardwareOscilloscope(channelCount), channels(channelCount) {
    // The record is filled before the verifier is made from it, and the loop starts last, when
    // everything it could touch is in place.
    fill(info());
    auto verifier = std::make_shared<FakeOscilloscopeVerify>(getInfo());
    // Taken before the move below, which empties the local pointer. This one does not own the
    // verifier, it only lets tests adjust it.
    verify = verifier.get();
    setVerifier(std::move(verifier));
    getDeviceInfo() = DeviceInfo(12345, 0x33, 2, "Fake scope", "FS", "-X");
    eventLoop().start();
  }

  // Stopped here, because the base class destructor runs after the channels and the mutex are
  // gone.
  ~FakeOscilloscope() override { eventLoop().stop(); }

  // Runs job on the instrument's own thread.
  void onOwnThread(std::function<void()> job) { eventLoop().post(std::move(job)); }
  void raise(Event event, uint32_t value = 0) {
    // Captures the event and value by copy, because the job may run after raise() has returned.
    auto emitNow = [this, event, value] {
      switch (event) {
        case Event::DataReady: return eventDataReady();
        case Event::DataOverflow: return eventDataOverflow();
        case Event::Triggered: return eventTriggered();
        // Here the value is a channel number, cut to 16 bits. The other named events ignore it.
        case Event::EarthlockError: return eventScpEarthlockError(static_cast<uint16_t>(value));
        case Event::RadioLinkFailure: return eventRfFailure();
        default: return emitEvent(event, value);
      }
    };
    // Some drivers report events on the thread that asked them something.
    if (eventsOnCallingThread) {
      // The event goes out before raise() returns. Together with completeOnStart this means inside
      // start(), before the caller has its result.
      emitNow();
    } else {
      onOwnThread(emitNow);
    }
  }
  // A block measurement triggers and its data becomes ready.
  void completeMeasurement() {
    // Triggered has to come before the data, as in a real block measurement.
    raise(Event::Triggered);
    raise(Event::DataReady);
  }
  // Returns once everything raised so far has been delivered.
  void flush() {
    // The empty job queues behind the events posted before it, so its completion shows that they
    // have run. The wait also keeps the promise alive while the job refers to it.
    std::promise<void> done;
    onOwnThread([&done] { done.set_value(); });
    done.get_future().wait();
  }

  bool start(const OscilloscopeSettings& settings, bool flag) override {
    {
      // The lock ends with this inner block, before any event is raised. A handler on the calling
      // thread that asks for startedSettings() would otherwise lock the same mutex twice and hang.
      std::lock_guard lock(mutex_);
      started_ = settings;
      startFlag_ = flag;
    }
    // A refused start is counted as well, and its settings have already been stored.
    ++starts;
    if (!acceptStart) return false;
    // Only block mode completes by itself. For a stream, the test has to raise the events.
    if (completeOnStart && settings.measureMode == kMeasureModeBlock) completeMeasurement();
    return true;
  }
  uint32_t stop() override {
    ++stops;
    return stopResult;
  }
  bool forceTrigger() override {
    ++forces;
    // A refused force is counted, but sets no flag and raises no event.
    if (!acceptForce) return false;
    // Set before the events, so a handler that asks isForceTriggered() gets true. Nothing here
    // clears it again, not even a new start().
    forced = true;
    completeMeasurement();
    return true;
  }
  uint32_t getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override {
    ++dataReads;
    lastReadStart = start;
    lastReadLength = length;
    // Bounded by both counts, so a caller may ask for fewer or more channels than the fake has.
    // Extra buffers are left as they are.
    for (uint16_t n = 0; n < channelCount && n < channels.size(); ++n) {
      // A null buffer marks a channel that is not read.
      if (buffers[n] == nullptr) continue;
      writeSamples(channels[n], buffers[n], start, length);
      // The cast below is only right for this type. An empty read is left out because the search
      // would return the end of the range, which must not be dereferenced.
      if (notesExtremes && channels[n].type == DataRawType::UInt16 && length > 0) {
        const auto* written = static_cast<const uint16_t*>(buffers[n]);
        // Searches the values as written, after their conversion, so padding with the zero value
        // counts too. Samples 3, 9, 5 give 3 and 9.
        const auto [lowest, highest] = std::minmax_element(written, written + length);
        readExtremes().note(n, {buffers[n], length, *lowest, *highest});
      }
    }
    // Reports the full length even when the prepared samples are shorter, because the rest was
    // filled in.
    return length;
  }
  // Points at the member itself, so it is valid only as long as this object and shows later
  // changes.
  const std::vector<uint8_t>* getProbelinkData() override { return &probelinkResult; }
  uint32_t getMeasuredSegmentCount() override { return measuredSegments; }
  uint64_t getValidPreSampleCount() override { return validPreSamples; }
  // at() throws std::out_of_range for a channel the fake does not have. The same holds for the
  // other channel questions below that use it.
  int64_t getDataRawValueMin(uint16_t channel) override { return channels.at(channel).rawMin; }
  int64_t getDataRawValueZero(uint16_t channel) override { return channels.at(channel).rawZero; }
  int64_t getDataRawValueMax(uint16_t channel) override { return channels.at(channel).rawMax; }
  bool isRangeMaxReachable(uint16_t channel) override { return channels.at(channel).rangeMaxReachable; }
  DataRawType getDataRawType(uint16_t channel) override { return channels.at(channel).type; }
  bool isTimeoutTriggered() override { return false; }
  bool isForceTriggered() override { return forced; }
  // Fixed answers: channel 0 and trigger input 1 are named as the source of every trigger,
  // whatever the settings say.
  bool isChannelTriggered(uint16_t channel) override { return channel == 0; }
  bool isTriggerInputTriggered(uint32_t id) override { return id == 1; }
  // Shares its counter with the threshold call below, so a test sees the sum of both.
  bool setEarthlockEnabled(uint16_t, bool) override {
    ++earthlockCalls;
    return acceptEarthlock;
  }
  bool setEarthlockThreshold(uint16_t, double) override {
    ++earthlockCalls;
    return acceptEarthlock;
  }
  uint64_t getMemorySize() override { return memorySize; }
  uint64_t getMemoryPosition() override { return memoryPosition; }
  void setMemoryPosition(uint64_t position) override { memoryPosition = position; }

  // Returns a copy made under the lock. Before the first start it holds default settings.
  OscilloscopeSettings startedSettings() const {
    std::lock_guard lock(mutex_);
    return started_;
  }
  bool startFlag() const {
    std::lock_guard lock(mutex_);
    return startFlag_;
  }
  OscilloscopeInfo& editInfo() { return info(); }
  using AbstractHardware::emitEvent;
  using AbstractHardwareOscilloscope::setCombineLink;

  // Script, set before the device layer acts.
  std::vector<FakeChannel> channels;
  FakeOscilloscopeVerify* verify = nullptr;
  std::atomic<bool> acceptStart{true};
  std::atomic<bool> completeOnStart{false};
  std::atomic<bool> acceptForce{true};
  std::atomic<bool> eventsOnCallingThread{false};
  std::atomic<uint32_t> stopResult{1};
  std::atomic<uint32_t> measuredSegments{0};
  std::atomic<uint64_t> validPreSamples{std::numeric_limits<uint64_t>::max()};
  std::atomic<bool> acceptEarthlock{true};
  // Reads note the extremes of the 16-bit unsigned samples they write, as a driver that finds them
  // on the way does.
  std::atomic<bool> notesExtremes{false};
  std::vector<uint8_t> probelinkResult{7, 9};
  // Unlike the script values above, these two are not atomic and should not be changed while
  // another thread reads them.
  uint64_t memorySize = 0x1000;
  uint64_t memoryPosition = 0;

  // What happened.
  std::atomic<int> starts{0};
  std::atomic<int> stops{0};
  std::atomic<int> forces{0};
  std::atomic<int> dataReads{0};
  std::atomic<int> earthlockCalls{0};
  std::atomic<bool> forced{false};
  std::atomic<uint64_t> lastReadStart{0};
  std::atomic<uint64_t> lastReadLength{0};

 private:
  template <typename T>
  static void writeAs(const FakeChannel& channel, void* buffer, uint64_t start, uint32_t length) {
    auto* out = static_cast<T*>(buffer);
    for (uint32_t i = 0; i < length; ++i) {
      // Added in 64 bits, so a start beyond the 32-bit range does not wrap.
      const uint64_t at = start + i;
      // With samples 5 and 6, a zero value of 0, start 1 and length 3, this writes 6, 0, 0. An
      // integer that does not fit T loses its high bits: 300 becomes 44 as uint8_t.
      out[i] = static_cast<T>(at < channel.samples.size() ? channel.samples[at] : channel.rawZero);
    }
  }
  static void writeSamples(const FakeChannel& channel, void* buffer, uint64_t start, uint32_t length) {
    // The type sets the element size, so the caller's buffer must hold length elements of exactly
    // this type.
    switch (channel.type) {
      case DataRawType::Int8: return writeAs<int8_t>(channel, buffer, start, length);
      case DataRawType::Int16: return writeAs<int16_t>(channel, buffer, start, length);
      case DataRawType::Int32: return writeAs<int32_t>(channel, buffer, start, length);
      case DataRawType::Int64: return writeAs<int64_t>(channel, buffer, start, length);
      case DataRawType::UInt8: return writeAs<uint8_t>(channel, buffer, start, length);
      case DataRawType::UInt16: return writeAs<uint16_t>(channel, buffer, start, length);
      case DataRawType::UInt32: return writeAs<uint32_t>(channel, buffer, start, length);
      case DataRawType::UInt64: return writeAs<uint64_t>(channel, buffer, start, length);
      case DataRawType::Float32: return writeAs<float>(channel, buffer, start, length);
      case DataRawType::Float64: return writeAs<double>(channel, buffer, start, length);
    }
  }

  // Mutable so that the const getters can lock it. It guards only the two members below.
  mutable std::mutex mutex_;
  OscilloscopeSettings started_;
  bool startFlag_ = false;
};

}  // namespace korvex::hw::testing
