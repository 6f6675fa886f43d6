/*
 * Tests the wrapper that gives a streaming oscilloscope a block mode, by feeding it computed
 * signals chunk by chunk and comparing the records with the same formulas. The fixture joins a
 * fake source, the wrapper and an event log; a test sets the signal, starts the wrapper, delivers
 * chunks and then reads the record back. Since a signal is a function of the stream index, each
 * expected record follows from the trigger index, the pre-sample count and the chunk size. The
 * last two tests put the device-level oscilloscope on top and check that its run ends properly.
 */
#include "hardware/emulated_block.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devicemodel/oscilloscope.h"
#include "devicemodel/oscilloscope_channel.h"
#include "devicemodel/tests/oscilloscope_fixture.h"
#include "hardware/tests/fake_stream_oscilloscope.h"

namespace korvex::hw {
namespace {

// At 100 samples per second the source streams chunks of 10 samples. The raw
// range is -1000 to 1000, so a level of 0.5 is raw 0 and a hysteresis of 0.05
// is 100 raw steps.
OscilloscopeSettings blockSettings(size_t channelCount, uint64_t recordLength, double preSampleRatio) {
  OscilloscopeSettings s;
  s.measureMode = kMeasureModeBlock;
  s.resolution = 16;
  s.sampleRate = 100;
  s.recordLength = recordLength;
  s.preSampleRatio = preSampleRatio;
  // No time limit, so a test ends by a trigger or a force unless it sets its own timeout.
  s.triggerTimeout = -1;
  s.channels.resize(channelCount);
  for (size_t i = 0; i < channelCount; ++i) {
    OscilloscopeChannelSettings& c = s.channels[i];
    c.enabled = true;
    // Only channel 0 triggers; a test that wants another channel to trigger must enable it.
    c.triggerEnabled = i == 0;
    c.triggerKind = 0;
    c.triggerLevels = {0.5, 0.45};
    c.triggerHystereses = {0.05, 0.05};
    c.triggerCondition = 0;
    c.triggerTimes = {0.001, 0.002};
  }
  return s;
}

// A ramp through raw 0 at index k, armed from the start.
FakeStreamOscilloscope::Stream ramp(int64_t crossing) {
  // Computed in signed arithmetic, because indexes before the crossing give negative values:
  // ramp(3) starts at -300 and reaches 0 at index 3.
  return [crossing](uint64_t k) { return (static_cast<int64_t>(k) - crossing) * 100; };
}

class EmulatedBlockMode : public ::testing::Test {
 protected:
  // Replaces source and wrapper and empties the log, so that a loop over cases can begin each one
  // afresh. Tests must set signals, types and chunk length after this call, since they belong to
  // the new source.
  void build(uint16_t channelCount = 1) {
    wrapper.reset();
    events.clear();
    source = std::make_shared<FakeStreamOscilloscope>(channelCount);
    wrapper = HardwareOscilloscopeVirtualBlockMode::create(source);
    wrapper->eventSignal().connect([this](Event event, uint32_t value) {
      std::lock_guard lock(mutex);
      events.emplace_back(event, value);
      // Runs with the fixture's mutex held. The hook must therefore not call received() or
      // dataReadyCount(), nor cause another event on this thread: the mutex is not recursive.
      if (event == Event::DataReady && onDataReady) onDataReady();
    });
  }
  void SetUp() override { build(); }

  // Returns a copy, so the caller can examine it without holding the lock.
  std::vector<std::pair<Event, uint32_t>> received() {
    std::lock_guard lock(mutex);
    return events;
  }
  size_t dataReadyCount() {
    size_t count = 0;
    for (const auto& e : received()) count += e.first == Event::DataReady ? 1 : 0;
    return count;
  }
  // Reads one channel by leaving the other buffers null, and expects the full length to be
  // delivered. The start offset counts from the beginning of the record, not of the stream.
  std::vector<int16_t> record(uint16_t channel, uint64_t length, uint64_t start = 0) {
    std::vector<int16_t> samples(length);
    std::vector<void*> buffers(source->signals.size(), nullptr);
    buffers[channel] = samples.data();
    EXPECT_EQ(
        wrapper->getData(buffers.data(), static_cast<uint16_t>(buffers.size()), start, static_cast<uint32_t>(length)),
        length);
    return samples;
  }
  // Here first is a stream index. The narrowing to 16 bits matches the sample type that record()
  // reads.
  std::vector<int16_t> expected(const FakeStreamOscilloscope::Stream& stream, uint64_t first, uint64_t length) {
    std::vector<int16_t> samples;
    for (uint64_t k = first; k < first + length; ++k) samples.push_back(static_cast<int16_t>(stream(k)));
    return samples;
  }

  std::shared_ptr<FakeStreamOscilloscope> source;
  std::shared_ptr<HardwareOscilloscopeVirtualBlockMode> wrapper;
  std::mutex mutex;
  std::vector<std::pair<Event, uint32_t>> events;
  std::function<void()> onDataReady;
};

TEST_F(EmulatedBlockMode, PresentsTheSourceWithBlockModeAdded) {
  const OscilloscopeInfo& emulated = wrapper->getInfo();
  // Bits 0 and 1: both stream and block mode are offered.
  EXPECT_EQ(emulated.measureModes, 3U);
  EXPECT_EQ(emulated.recordLengthMax[kMeasureModeBlock], 1048576U);
  EXPECT_EQ(emulated.sampleRateMax[kMeasureModeBlock], emulated.sampleRateMax[kMeasureModeStream]);
  // Bits 0 to 3 stand for rising, falling, in-window and out-window; the kinds from 4 on are not
  // offered.
  EXPECT_EQ(emulated.channels[0].triggerKinds, 0xFU);
  EXPECT_EQ(emulated.channels[0].triggerConditions[0], 0U);
  EXPECT_EQ(emulated.channels[0].triggerConditions[1], 0U);
  EXPECT_EQ(emulated.channels[0].triggerConditions[2], 5U);
  EXPECT_EQ(emulated.channels[0].triggerConditions[3], 5U);
  EXPECT_EQ(emulated.channels[0].triggerConditions[7], 0U);
  EXPECT_EQ(wrapper->getVerifier()->getKind(), 0x1001U);
  EXPECT_EQ(wrapper->getDeviceInfo().serialNumber, 4711U);
  EXPECT_EQ(wrapper->getDeviceInfo().nameSuffix, "-1");
  // A source that claims a larger block memory is still limited.
  source->editInfo().recordLengthMax[kMeasureModeBlock] = 2000000;
  EXPECT_EQ(HardwareOscilloscopeVirtualBlockMode::create(source)->getInfo().recordLengthMax[kMeasureModeBlock],
            1048576U);
}

TEST_F(EmulatedBlockMode, ForwardsWhatTheSourceKnows) {
  EXPECT_EQ(wrapper->getDataRawValueMin(0), -1000);
  EXPECT_EQ(wrapper->getDataRawValueZero(0), 0);
  EXPECT_EQ(wrapper->getDataRawValueMax(0), 1000);
  EXPECT_TRUE(wrapper->isRangeMaxReachable(0));
  EXPECT_EQ(wrapper->getDataRawType(0), DataRawType::Int16);
  EXPECT_EQ(wrapper->getMemorySize(), 0x5000U);
  wrapper->setMemoryPosition(42);
  EXPECT_EQ(wrapper->getMemoryPosition(), 42U);
  // Every service code, even the root's own, is the source's.
  for (const uint32_t code : {20U, 79U, 0x50005U, 0x12345678U}) {
    EXPECT_EQ(wrapper->objectIo(code, nullptr, 0, nullptr, nullptr), 77U) << code;
    EXPECT_EQ(source->lastIoCode, code);
  }
  source->setRemoved();
  EXPECT_TRUE(wrapper->isRemoved());
}

TEST_F(EmulatedBlockMode, StreamModePassesThrough) {
  OscilloscopeSettings s = blockSettings(1, 50, 0);
  s.measureMode = kMeasureModeStream;
  ASSERT_TRUE(wrapper->start(s, false));
  // The record length arrives unchanged, unlike in block mode, where the wrapper picks the chunk
  // length itself.
  EXPECT_EQ(source->startedSettings().recordLength, 50U);
  source->signals[0] = ramp(0);
  source->chunkLength = 5;
  source->deliverChunks(2);
  EXPECT_EQ(dataReadyCount(), 2U);
  EXPECT_EQ(record(0, 5), expected(ramp(0), 10, 5));
  source->raise(Event::DataOverflow);
  source->raise(Event::EarthlockError, 3);
  const auto all = received();
  // Entries 0 and 1 are the two data-ready events from the chunks above. The channel number 3 must
  // survive the forwarding.
  EXPECT_EQ(all[2], std::make_pair(Event::DataOverflow, 0U));
  EXPECT_EQ(all[3], std::make_pair(Event::EarthlockError, 3U));
}

TEST_F(EmulatedBlockMode, StreamsChunksOfATenthOfASecond) {
  // Pre-samples, delay and timeout are all given nonzero values, so the zeros found at the source
  // below show that the wrapper withholds them from the stream.
  OscilloscopeSettings s = blockSettings(1, 20, 0.25);
  s.presamplesValid = true;
  s.triggerDelay = 0.5;
  s.triggerTimeout = 1;
  ASSERT_TRUE(wrapper->start(s, true));
  const OscilloscopeSettings started = source->startedSettings();
  EXPECT_EQ(started.measureMode, kMeasureModeStream);
  // 100 samples per second times 0.1 s gives 10, not the 20 samples of the requested record.
  EXPECT_EQ(started.recordLength, 10U);
  EXPECT_FALSE(started.presamplesValid);
  EXPECT_EQ(started.preSampleRatio, 0);
  EXPECT_EQ(started.triggerDelay, 0);
  EXPECT_EQ(started.triggerTimeout, 0);
  EXPECT_EQ(started.sampleRate, 100);
}

// One row of the trigger arithmetic. In the first row, 20 samples at ratio 0.25 are 5 before and
// 15 from the trigger on: with the trigger at 50 the record covers 45 to 64, and sample 64 arrives
// in the seventh chunk, which holds 60 to 69.
struct RecordCase {
  const char* name;
  uint64_t recordLength;
  double preSampleRatio;
  bool presamplesValid;
  int64_t crossing;  // the ramp's trigger sample
  // The chunk that holds the last sample or, with pre-samples only, the trigger. In the third row
  // the record is 40 to 49, yet the trigger at 50 is seen only in chunk 6.
  int chunksToComplete;
  uint64_t firstSample;  // stream index of the record's first sample
  // Fewer than requested when the trigger comes early: with the trigger at 3 there are just 3
  // samples before it, although 10 were asked for.
  uint64_t validPreSamples;
};

TEST_F(EmulatedBlockMode, RecordsPreAndPostSamplesAroundTheTrigger) {
  const RecordCase cases[] = {
      {"pre-samples from the previous chunk", 20, 0.25, false, 50, 7, 45, 5},
      {"no pre-samples: the record starts at the trigger", 10, 0, false, 50, 6, 50, 0},
      {"only pre-samples: complete in the triggering chunk", 10, 1, false, 50, 6, 40, 10},
      {"trigger inside the first chunk, before the pre-samples filled", 20, 0.5, false, 3, 2, 0, 3},
      {"trigger deep inside a chunk", 10, 0.2, false, 27, 4, 25, 2},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    OscilloscopeSettings s = blockSettings(1, c.recordLength, c.preSampleRatio);
    s.presamplesValid = c.presamplesValid;
    source->signals[0] = ramp(c.crossing);
    ASSERT_TRUE(wrapper->start(s, false));
    // One chunk short of the end nothing may be reported; the next chunk must then complete the
    // record.
    source->deliverChunks(c.chunksToComplete - 1);
    EXPECT_EQ(dataReadyCount(), 0U);
    source->deliverChunks(1);
    EXPECT_EQ(dataReadyCount(), 1U);
    // The wrapper stops the source by itself once the record is full.
    EXPECT_EQ(source->stops.load(), 1);
    EXPECT_EQ(wrapper->getValidPreSampleCount(), c.validPreSamples);
    // Adding 0.5 before the cast rounds to the nearest whole sample.
    const uint64_t pre = static_cast<uint64_t>(c.recordLength * c.preSampleRatio + 0.5);
    const uint64_t valid = c.validPreSamples;
    const std::vector<int16_t> got = record(0, c.recordLength);
    // Pre-samples that were never measured leave a gap at the front of the record. In the fourth
    // row 10 - 3 = 7 entries are skipped and the remaining 13 must be stream samples 0 to 12.
    const std::vector<int16_t> measured(got.begin() + static_cast<ptrdiff_t>(pre - valid), got.end());
    EXPECT_EQ(measured, expected(source->signals[0], c.firstSample, c.recordLength - (pre - valid)));
    // Later chunks and overflows belong to no measurement.
    source->streaming = true;
    source->deliverChunks(2);
    source->raise(Event::DataOverflow);
    EXPECT_EQ(dataReadyCount(), 1U);
    // Counts all events, so this also fails if the late overflow is forwarded.
    EXPECT_EQ(received().size(), 1U);
  }
}

TEST_F(EmulatedBlockMode, ValidPreSamplesHoldOffTheSearchAndTheForce) {
  // A saw tooth that crosses raw 0 upwards at every index 3 modulo 8.
  const auto saw = [](uint64_t k) { return static_cast<int64_t>(k % 8) * 100 - 300; };
  source->signals[0] = saw;
  // Half of 20 samples makes 10 pre-samples. As they must be valid, the crossing at 3 comes too
  // early and the one at 11 is used, which places the record at 1 to 20. Sample 20 needs the third
  // chunk.
  OscilloscopeSettings s = blockSettings(1, 20, 0.5);
  s.presamplesValid = true;
  ASSERT_TRUE(wrapper->start(s, false));
  EXPECT_FALSE(wrapper->forceTrigger());  // still collecting pre-samples
  source->deliverChunks(2);               // crossings at 3 and 11: only 11 counts
  EXPECT_EQ(dataReadyCount(), 0U);
  source->deliverChunks(1);
  ASSERT_EQ(dataReadyCount(), 1U);
  EXPECT_EQ(wrapper->getValidPreSampleCount(), 10U);
  EXPECT_EQ(record(0, 20), expected(saw, 1, 20));
  // Offset 15 into a record that begins at stream index 1 is stream index 16.
  EXPECT_EQ(record(0, 5, 15), expected(saw, 16, 5));
  EXPECT_FALSE(wrapper->forceTrigger());  // already triggered
}

TEST_F(EmulatedBlockMode, ForceAppliesToTheNextChunkAfterTheHoldOff) {
  // All values are 200 or more, above the level at raw 0, so no rising trigger can occur and only
  // the force remains.
  source->signals[0] = [](uint64_t k) { return static_cast<int64_t>(k) + 200; };  // never arms
  OscilloscopeSettings s = blockSettings(1, 10, 0.5);
  s.presamplesValid = true;
  ASSERT_TRUE(wrapper->start(s, false));
  // Ten samples cover the hold-off of 5, so the force is accepted from here on.
  source->deliverChunks(1);
  EXPECT_TRUE(wrapper->forceTrigger());
  source->deliverChunks(1);
  ASSERT_EQ(dataReadyCount(), 1U);
  // The force takes the first sample of the next chunk, index 10, as the trigger; with 5
  // pre-samples the record is 5 to 14.
  EXPECT_EQ(record(0, 10), expected(source->signals[0], 5, 10));
}

TEST_F(EmulatedBlockMode, TimeOutsCountSamplesAfterTheHoldOff) {
  const auto flat = [](uint64_t k) { return static_cast<int64_t>(k) + 200; };  // never arms
  struct Case {
    double timeout;
    int chunks;
    uint64_t firstSample;
  };
  // At 100 samples per second, 0.25 s is 25 samples: the record is 25 to 34 and ends in the fourth
  // chunk. A timeout of 0 triggers at the very first sample, and 0.5 s gives 50 to 59.
  for (const Case c : {Case{0, 1, 0}, Case{0.25, 4, 25}, Case{0.5, 6, 50}}) {
    SCOPED_TRACE(c.timeout);
    build();
    source->signals[0] = flat;
    OscilloscopeSettings s = blockSettings(1, 10, 0);
    s.triggerTimeout = c.timeout;
    ASSERT_TRUE(wrapper->start(s, false));
    // For the timeout of 0 this delivers no chunk at all, which shows that starting alone reports
    // nothing.
    source->deliverChunks(c.chunks - 1);
    EXPECT_EQ(dataReadyCount(), 0U);
    source->deliverChunks(1);
    ASSERT_EQ(dataReadyCount(), 1U);
    EXPECT_EQ(record(0, 10), expected(flat, c.firstSample, 10));
  }
}

TEST_F(EmulatedBlockMode, WithoutAnEnabledTriggerOnlyAForceEnds) {
  source->signals[0] = ramp(5);
  OscilloscopeSettings s = blockSettings(1, 10, 0);
  s.channels[0].triggerEnabled = false;
  // Five chunks pass below without a record, although the ramp crosses at 5 and the timeout is 0.
  s.triggerTimeout = 0;  // not armed without a trigger
  ASSERT_TRUE(wrapper->start(s, false));
  source->deliverChunks(5);
  EXPECT_EQ(dataReadyCount(), 0U);
  EXPECT_TRUE(wrapper->forceTrigger());
  source->deliverChunks(1);
  ASSERT_EQ(dataReadyCount(), 1U);
  // Five chunks went by before the force, so the record starts at index 50.
  EXPECT_EQ(record(0, 10), expected(ramp(5), 50, 10));
}

TEST_F(EmulatedBlockMode, TheEarliestTriggerOfAllChannelsWins) {
  build(2);
  // Both crossings lie in the first chunk, and the channel with the lower number has the later
  // one. Stopping at the first channel that triggers would give 7 instead of 4.
  source->signals[0] = ramp(7);
  source->signals[1] = ramp(4);
  OscilloscopeSettings s = blockSettings(2, 10, 0);
  s.channels[1].triggerEnabled = true;
  ASSERT_TRUE(wrapper->start(s, false));
  source->deliverChunks(2);
  ASSERT_EQ(dataReadyCount(), 1U);
  EXPECT_EQ(record(1, 10), expected(ramp(4), 4, 10));
  // The trigger index is shared: channel 0 is also recorded from 4 on, before its own crossing.
  EXPECT_EQ(record(0, 10), expected(ramp(7), 4, 10));
}

TEST_F(EmulatedBlockMode, TheDataReadyCallbackMayStopAndForce) {
  source->signals[0] = ramp(3);
  // Both variables start with values other than the expected ones, so a callback that never ran
  // fails the test.
  uint32_t stopResult = 99;
  bool forced = true;
  // Called from within the delivery of the chunk that completes the record. If the wrapper held a
  // non-recursive lock of its own while emitting, these calls would hang.
  onDataReady = [&] {
    stopResult = wrapper->stop();
    forced = wrapper->forceTrigger();
  };
  ASSERT_TRUE(wrapper->start(blockSettings(1, 10, 0), false));
  source->deliverChunks(2);
  ASSERT_EQ(dataReadyCount(), 1U);
  EXPECT_EQ(stopResult, 1U);  // the record had already stopped the stream
  EXPECT_FALSE(forced);
  EXPECT_EQ(source->stops.load(), 1);
}

TEST_F(EmulatedBlockMode, StopEndsTheMeasurementOnce) {
  // The crossing lies far beyond the first chunk, so the measurement is still waiting when it is
  // stopped.
  source->signals[0] = ramp(500);
  ASSERT_TRUE(wrapper->start(blockSettings(1, 10, 0), false));
  source->deliverChunks(1);
  EXPECT_EQ(wrapper->stop(), 1U);
  EXPECT_EQ(wrapper->stop(), 1U);  // nothing left to stop
  EXPECT_EQ(source->stops.load(), 1);
  source->streaming = true;
  // 60 chunks are 600 samples, enough to pass the crossing at 500. Without the stop, this would
  // complete a record.
  source->deliverChunks(60);
  EXPECT_EQ(dataReadyCount(), 0U);
}

TEST_F(EmulatedBlockMode, AFailureOnTheSourceThreadStopsTheMeasurementAndEndsTheRun) {
  struct Case {
    const char* message;
    DataRawType type;
    int32_t kind;
  };
  for (const Case c :
       {Case{"Unknown DataType!", DataRawType::Int32, 0}, Case{"Trigger kind not supported!", DataRawType::Int16, 5}}) {
    SCOPED_TRACE(c.message);
    build();
    source->types[0] = c.type;
    source->signals[0] = ramp(3);
    OscilloscopeSettings s = blockSettings(1, 10, 0);
    s.channels[0].triggerKind = c.kind;
    ASSERT_TRUE(wrapper->start(s, false));
    ::testing::internal::CaptureStderr();
    // The failure must not escape from this call; it is reported on the error stream instead.
    source->deliverChunks(3);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(c.message), std::string::npos) << report;
    EXPECT_EQ(source->stops.load(), 1);
    EXPECT_EQ(dataReadyCount(), 0U);
    // The run ends as a lost connection ends it.
    EXPECT_EQ(received(), (std::vector<std::pair<Event, uint32_t>>{{Event::RadioLinkFailure, 0}}));
    EXPECT_EQ(wrapper->stop(), 1U);  // nothing left to stop
    EXPECT_EQ(source->stops.load(), 1);
    // A new measurement starts afresh.
    source->types[0] = DataRawType::Int16;
    // Fresh settings bring back trigger kind 0, and the line above restores the sample type, so
    // both causes are gone.
    ASSERT_TRUE(wrapper->start(blockSettings(1, 10, 0), false));
    source->deliverChunks(2);
    EXPECT_EQ(dataReadyCount(), 1U);
  }
}

TEST_F(EmulatedBlockMode, OutlivedByItsSource) {
  source->signals[0] = ramp(3);
  ASSERT_TRUE(wrapper->start(blockSettings(1, 10, 0), false));
  // Destroyed in the middle of a measurement while the source lives on. Chunks and events raised
  // afterwards must not reach the destroyed wrapper, and its destruction must not emit an event
  // either.
  wrapper.reset();
  source->deliverChunks(2);
  source->raise(Event::DataOverflow);
  EXPECT_TRUE(received().empty());
}

// The device layer above the wrapper: the application stops the oscilloscope
// from its data-ready callback, on the thread that delivered the last chunk.
TEST(EmulatedBlockDevice, TheApplicationMayStopFromItsDataReadyCallback) {
  auto source = std::make_shared<FakeStreamOscilloscope>();
  source->signals[0] = ramp(25);
  auto scope = std::make_shared<Oscilloscope>(HardwareOscilloscopeVirtualBlockMode::create(source), false);
  scope->setMeasureMode(kMeasureModeBlock);
  scope->setSampleRate(100);
  scope->setRecordLength(20);
  // Half of 20 samples gives 10 pre-samples, so with the trigger at 25 the record is 15 to 34 and
  // ends in the fourth chunk.
  scope->setPreSampleRatio(0.5);
  scope->setTriggerTimeout(-1);
  std::atomic<int> dataReady{0};
  scope->setEventCallback([&](Event event, uint32_t) {
    if (event != Event::DataReady) return;
    scope->stop();
    // Counted after stop() returned, so the expected count of 1 also shows that the stop did not
    // hang or throw.
    ++dataReady;
  });
  scope->start();
  source->deliverChunks(4);
  ASSERT_EQ(dataReady.load(), 1);
  EXPECT_EQ(scope->getValidPreSampleCount(), 10U);
  std::vector<int16_t> samples(20);
  void* buffers[] = {samples.data()};
  ASSERT_EQ(scope->getDataRaw(buffers, 1, 0, 20), 20U);
  std::vector<int16_t> expected;
  for (uint64_t k = 15; k < 35; ++k) expected.push_back(static_cast<int16_t>(ramp(25)(k)));
  EXPECT_EQ(samples, expected);
  // The callback refers to dataReady, which is destroyed before scope because it was declared
  // later, so it is removed first.
  scope->setEventCallback(nullptr);
}

// A failure on the source's thread ends the device's run: through the
// radio-link-failure event, and for an oscilloscope that ignores hardware
// events through a stop that finds nothing left to stop. Either way the next
// start measures.
TEST(EmulatedBlockDevice, AFailureOnTheSourceThreadEndsTheRun) {
  for (const bool ignoreHardwareEvents : {false, true}) {
    SCOPED_TRACE(ignoreHardwareEvents ? "ignoring hardware events" : "with hardware events");
    auto source = std::make_shared<FakeStreamOscilloscope>();
    source->types[0] = DataRawType::Int32;  // no software trigger for it
    source->signals[0] = ramp(25);
    auto scope =
        std::make_shared<Oscilloscope>(HardwareOscilloscopeVirtualBlockMode::create(source), ignoreHardwareEvents);
    testing::EventRecorder events;
    events.attach(*scope);
    scope->setMeasureMode(kMeasureModeBlock);
    scope->setSampleRate(100);
    scope->setRecordLength(20);
    scope->setPreSampleRatio(0.5);
    scope->setTriggerTimeout(-1);
    scope->getChannel(0)->setTriggerEnabled(true);
    scope->start();
    ::testing::internal::CaptureStderr();
    // One chunk, samples 0 to 9, is enough: the sample type is refused well before the signal
    // crosses at 25.
    source->deliverChunks(1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Unknown DataType!"), std::string::npos);
    if (ignoreHardwareEvents) {
      // The device did not act on the failure, so it still counts as running and this stop is what
      // ends the run. In the other branch the event has already ended it, and stop() answers
      // false.
      EXPECT_TRUE(scope->stop());
    } else {
      EXPECT_TRUE(events.waitFor(Event::RadioLinkFailure, 1));
      EXPECT_FALSE(scope->stop());
    }
    EXPECT_FALSE(scope->isRunning());

    source->types[0] = DataRawType::Int16;
    EXPECT_NO_THROW(scope->start());
    EXPECT_TRUE(scope->isRunning());
    // The same record as in the test above, ending in the fourth chunk; it shows that the failure
    // left nothing behind that blocks a new run.
    source->deliverChunks(4);
    if (!ignoreHardwareEvents) {
      EXPECT_TRUE(events.waitFor(Event::DataReady, 1));
      EXPECT_FALSE(scope->isRunning());
    }
    // An oscilloscope that ignores hardware events does not pass the failure on to its callback.
    // Otherwise it arrives exactly once, and the second run adds none.
    EXPECT_EQ(events.count(Event::RadioLinkFailure), ignoreHardwareEvents ? 0 : 1);
  }
}

}  // namespace
}  // namespace korvex::hw
