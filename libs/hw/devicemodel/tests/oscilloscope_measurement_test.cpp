/*
 * Runs an Oscilloscope through whole measurements over a fake driver and checks the state, events
 * and samples that come out. A test shapes the fake, opens the scope, starts it, then raises
 * driver events by hand or lets the fake complete the block. Events may arrive on another thread,
 * so tests wait on the recorder or flush the fake before they read counts or flags. Ready data is
 * held as a count, and a fetch uses up one even when it delivers nothing. Tests of the scope's own
 * timer first shorten the time-out the fake can handle.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "devicemodel/tests/oscilloscope_fixture.h"

namespace korvex::hw::testing {
namespace {

using namespace std::chrono_literals;

// Sample values tell their own origin: 103 can come from nothing but sample 3 of channel 1, so a
// wrong offset or swapped channels show up in the compared values.
class MeasurementTest : public OscilloscopeTest {
 protected:
  // A 10-sample block record on two int16 channels holding 0..9 and 100..109.
  Oscilloscope& openSmallRecord() {
    Oscilloscope& s = open();
    s.setRecordLength(10);
    for (int c = 0; c < 2; ++c) {
      hardware->channels[c].samples.clear();
      for (int i = 0; i < 10; ++i) hardware->channels[c].samples.push_back(100 * c + i);
    }
    return s;
  }

  // Both buffers are passed whichever channel is wanted, since their order in the array is the
  // channel order. They start as -1, a value the small record does not hold, so untouched samples
  // can be told from delivered ones.
  std::vector<int16_t> fetchRaw(uint16_t channelIndex, uint64_t start, uint64_t count, uint64_t* delivered) {
    std::vector<int16_t> a(count, -1);
    std::vector<int16_t> b(count, -1);
    void* buffers[] = {a.data(), b.data()};
    *delivered = scope->getDataRaw(buffers, 2, start, count);
    return channelIndex == 0 ? a : b;
  }
};

TEST_F(MeasurementTest, BlockMeasurementDeliversOneFetchPerDataReady) {
  openSmallRecord();
  measureBlock();
  EXPECT_FALSE(scope->isRunning());
  EXPECT_TRUE(scope->isTriggered());
  EXPECT_EQ(events.count(Event::Triggered), 1);
  EXPECT_TRUE(scope->isDataReady());
  uint64_t delivered = 0;
  EXPECT_EQ(fetchRaw(1, 2, 3, &delivered), (std::vector<int16_t>{102, 103, 104}));
  EXPECT_EQ(delivered, 3U);
  EXPECT_FALSE(scope->isDataReady());
  fetchRaw(0, 0, 10, &delivered);
  EXPECT_EQ(delivered, 0U);  // the one count is used up
  // The driver got the settings of the start, with its flag clear.
  EXPECT_EQ(hardware->startedSettings().recordLength, 10U);
  EXPECT_FALSE(hardware->startFlag());
}

// Sample 10 is the first one past a 10-sample record, so nothing can be delivered, yet the ready
// count still drops to zero. The later fetch of 5 from sample 8 is cut to samples 8 and 9. The 99
// makes sure that the zero was really written.
TEST_F(MeasurementTest, FetchStartingBeyondTheRecordDeliversNothingButUsesTheCount) {
  openSmallRecord();
  measureBlock();
  uint64_t delivered = 99;
  fetchRaw(0, 10, 5, &delivered);
  EXPECT_EQ(delivered, 0U);
  EXPECT_FALSE(scope->isDataReady());
  measureBlock();
  fetchRaw(0, 8, 5, &delivered);  // clipped to the record's end
  EXPECT_EQ(delivered, 2U);
}

TEST_F(MeasurementTest, BlockMeasurementWithoutTriggerEndsOnlyByForceOrStop) {
  Oscilloscope& s = openSmallRecord();
  s.start();
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(s.isRunning());
  EXPECT_FALSE(s.isDataReady());
  EXPECT_THROW(s.start(), Oscilloscope::EMeasurementRunning);
  EXPECT_EQ(hardware->starts, 1);  // the running measurement was not touched

  EXPECT_TRUE(s.forceTrigger());
  ASSERT_TRUE(events.waitFor(Event::DataReady, 1));
  EXPECT_TRUE(s.isForceTriggered());
  EXPECT_FALSE(s.isTimeoutTriggered());
  EXPECT_FALSE(s.forceTrigger());  // nothing runs any more

  s.start();
  EXPECT_TRUE(s.stop());
  EXPECT_FALSE(s.isRunning());
  EXPECT_FALSE(s.isDataReady());
  EXPECT_FALSE(s.stop());
}

// Three refusals follow, each in its own run: a zero time-out, a trigger already seen, and stream
// mode. The count of forces ends at zero, so the scope refuses by itself without asking the
// driver.
TEST_F(MeasurementTest, ForceTriggerIsRefusedWhenItCannotApply) {
  Oscilloscope& s = open();
  s.setTriggerTimeout(0);
  s.start();
  EXPECT_FALSE(s.forceTrigger());  // a zero time-out triggers by itself
  s.stop();
  s.setTriggerTimeout(1);
  s.start();
  hardware->raise(Event::Triggered);
  ASSERT_TRUE(events.waitFor(Event::Triggered, 1));
  EXPECT_FALSE(s.forceTrigger());  // already triggered
  s.stop();
  s.setMeasureMode(kMeasureModeStream);
  s.start();
  EXPECT_FALSE(s.forceTrigger());
  EXPECT_EQ(hardware->forces, 0);
  s.stop();
}

TEST_F(MeasurementTest, RefusedHardwareStartLeavesTheOscilloscopeIdle) {
  Oscilloscope& s = open();
  hardware->acceptStart = false;
  try {
    s.start();
    FAIL() << "start succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Hardware start failed");
  }
  EXPECT_FALSE(s.isRunning());
}

// The requested 0.05 s exceeds the 0.01 s the fake can time, so the driver is given -1 and the
// scope's own timer forces the trigger. The elapsed time is checked against 45 ms, which leaves 5
// ms of slack for clock and timer rounding.
TEST_F(MeasurementTest, SoftwareTimeoutForcesTheTriggerAfterTheRequestedTime) {
  hardware->verify->timeoutMax = 0.01;
  Oscilloscope& s = open();
  s.setTriggerTimeout(0.05);
  ASSERT_DOUBLE_EQ(s.getTriggerTimeout(), 0.05);
  const auto begin = std::chrono::steady_clock::now();
  s.start();
  EXPECT_DOUBLE_EQ(hardware->startedSettings().triggerTimeout, -1);
  ASSERT_TRUE(events.waitFor(Event::DataReady, 1));
  EXPECT_GE(std::chrono::steady_clock::now() - begin, 45ms);
  EXPECT_EQ(hardware->forces, 1);
}

// The data-ready event is handled on the timer's own thread while that thread is still inside
// forceTrigger(). Ending the measurement must therefore not wait for the timer thread to finish,
// or it would wait for itself. The second round shows that the timer can be armed again after such
// an end.
TEST_F(MeasurementTest, TimeoutWhoseForcedDataArrivesOnTheTimerThreadEndsCleanly) {
  hardware->verify->timeoutMax = 0.01;
  hardware->eventsOnCallingThread = true;  // data ready arrives inside forceTrigger
  Oscilloscope& s = open();
  s.setTriggerTimeout(0.03);
  for (int round = 1; round <= 2; ++round) {
    s.start();
    ASSERT_TRUE(events.waitFor(Event::DataReady, round));
    EXPECT_FALSE(s.isRunning());
  }
  EXPECT_EQ(hardware->forces, 2);
}

TEST_F(MeasurementTest, StoppedMeasurementIsNotForcedByItsTimer) {
  hardware->verify->timeoutMax = 0.01;
  Oscilloscope& s = open();
  s.setTriggerTimeout(0.05);
  s.start();
  EXPECT_TRUE(s.stop());
  std::this_thread::sleep_for(120ms);
  EXPECT_EQ(hardware->forces, 0);
  // A later start re-arms it.
  s.start();
  ASSERT_TRUE(events.waitFor(Event::DataReady, 1));
  EXPECT_EQ(hardware->forces, 1);
}

TEST_F(MeasurementTest, OscilloscopeDestroyedWithItsTimerArmedStopsCleanly) {
  hardware->verify->timeoutMax = 0.01;
  open().setTriggerTimeout(0.03);
  scope->start();
  // Destroys the scope soon after its 30 ms timer was armed. The fake lives on through the
  // fixture's hardware pointer, so its counters can be read after the wait. A timer that outlived
  // the scope would have forced within the 80 ms.
  scope.reset();
  std::this_thread::sleep_for(80ms);
  EXPECT_EQ(hardware->stops, 1);
  EXPECT_EQ(hardware->forces, 0);
}

TEST_F(MeasurementTest, StreamBlocksAreCountedUntilFetched) {
  Oscilloscope& s = openSmallRecord();
  s.setMeasureMode(kMeasureModeStream);
  s.setRecordLength(10);
  s.start();
  // Both blocks arrive before the first fetch, so the count stands at 2 and the three fetches
  // deliver 10, 10 and 0 samples. Unlike a block measurement, the run goes on after data ready and
  // has to be stopped.
  hardware->raise(Event::DataReady);
  hardware->raise(Event::DataReady);
  ASSERT_TRUE(events.waitFor(Event::DataReady, 2));
  EXPECT_TRUE(s.isRunning());
  uint64_t delivered = 0;
  fetchRaw(0, 0, 10, &delivered);
  EXPECT_EQ(delivered, 10U);
  fetchRaw(0, 0, 10, &delivered);
  EXPECT_EQ(delivered, 10U);
  fetchRaw(0, 0, 10, &delivered);
  EXPECT_EQ(delivered, 0U);
  EXPECT_TRUE(s.stop());
}

TEST_F(MeasurementTest, SegmentedMeasurementCountsTheDriversSegments) {
  Oscilloscope& s = openSmallRecord();
  s.setSegmentCount(4);
  ASSERT_EQ(s.getSegmentCount(), 4U);
  hardware->measuredSegments = 4;
  measureBlock();
  int fetched = 0;
  uint64_t delivered = 0;
  // One data-ready event brought a count of 4, one for each measured segment. Each fetch uses one
  // up, so the loop ends after four rounds.
  while (s.isDataReady()) {
    fetchRaw(0, 0, 10, &delivered);
    ++fetched;
  }
  EXPECT_EQ(fetched, 4);

  // Stopped early: the segments measured so far become ready.
  s.start();
  hardware->measuredSegments = 2;
  // No data-ready event is raised in this run: stop() itself takes the fake's 2 finished segments
  // into the count, though 4 were asked for.
  EXPECT_TRUE(s.stop());
  for (fetched = 0; s.isDataReady(); ++fetched) fetchRaw(0, 0, 10, &delivered);
  EXPECT_EQ(fetched, 2);
}

TEST_F(MeasurementTest, LateEventsOfAStoppedMeasurementAreDropped) {
  Oscilloscope& s = open();
  s.start();
  s.stop();
  hardware->raise(Event::Triggered);
  hardware->raise(Event::DataOverflow);
  hardware->raise(Event::DataReady);
  hardware->raise(Event::RadioLinkFailure);
  // Without the flush, the zero counts could simply mean that the events had not arrived yet.
  hardware->flush();
  EXPECT_EQ(events.count(Event::Triggered), 0);
  EXPECT_EQ(events.count(Event::DataOverflow), 0);
  EXPECT_EQ(events.count(Event::DataReady), 0);
  EXPECT_EQ(events.count(Event::RadioLinkFailure), 0);
  EXPECT_FALSE(s.isDataReady());
}

TEST_F(MeasurementTest, OverflowTriggerAndRadioLinkFailureAreReportedOncePerMeasurement) {
  Oscilloscope& s = open();
  s.start();
  for (int i = 0; i < 2; ++i) {
    hardware->raise(Event::DataOverflow);
    hardware->raise(Event::Triggered);
  }
  hardware->flush();
  EXPECT_EQ(events.count(Event::DataOverflow), 1);
  EXPECT_EQ(events.count(Event::Triggered), 1);
  EXPECT_TRUE(s.isDataOverflow());

  hardware->raise(Event::RadioLinkFailure);
  hardware->raise(Event::RadioLinkFailure);
  hardware->flush();
  EXPECT_EQ(events.count(Event::RadioLinkFailure), 1);
  EXPECT_EQ(hardware->stops, 1);
  EXPECT_FALSE(s.isRunning());

  // A new start clears the flags.
  s.start();
  EXPECT_FALSE(s.isDataOverflow());
  EXPECT_FALSE(s.isTriggered());
  s.stop();
}

// A refused stop() has to leave the scope running, because the driver still is. A lost link
// differs: it ends the measurement in the scope's state without the driver's agreement, otherwise
// the scope would stay running with no way to stop it.
TEST_F(MeasurementTest, RadioLinkFailureEndsTheMeasurementEvenWhenTheDriverCannotStop) {
  Oscilloscope& s = open();
  hardware->stopResult = 0;
  s.start();
  EXPECT_FALSE(s.stop());  // the driver refuses: still running
  EXPECT_TRUE(s.isRunning());
  hardware->raise(Event::RadioLinkFailure);
  ASSERT_TRUE(events.waitFor(Event::RadioLinkFailure, 1));
  EXPECT_FALSE(s.isRunning());
}

TEST_F(MeasurementTest, EarthlockErrorSwitchesTheProtectionOffBeforeItIsReported) {
  Oscilloscope& s = open();
  channel(0).setEarthlockEnabled(true);
  ASSERT_TRUE(channel(0).getEarthlockEnabled());
  // Starts as true so that a callback that is not reached fails the test, just as a protection
  // still switched on would.
  bool enabledWhenReported = true;
  s.setEventCallback([&](Event event, uint32_t value) {
    if (event == Event::EarthlockError && value == 0) enabledWhenReported = channel(0).getEarthlockEnabled();
  });
  hardware->raise(Event::EarthlockError, 0);
  hardware->flush();
  EXPECT_FALSE(enabledWhenReported);
  EXPECT_FALSE(channel(0).getEarthlockEnabled());
}

TEST_F(MeasurementTest, ConnectionTestReportsItsOwnEventAndResultOnce) {
  Oscilloscope& s = open();
  s.startProbelink();
  EXPECT_TRUE(hardware->startedSettings().probelinkTest);
  // The driver ends the test with an ordinary data-ready event. The scope turns it into
  // ProbelinkCompleted and counts no data as ready, so a fetch cannot mistake the test for a
  // record.
  hardware->raise(Event::DataReady);
  ASSERT_TRUE(events.waitFor(Event::ProbelinkCompleted, 1));
  EXPECT_EQ(events.count(Event::DataReady), 0);
  EXPECT_FALSE(s.isDataReady());
  EXPECT_TRUE(s.isProbelinkCompleted());
  EXPECT_EQ(s.getProbelinkData(), (std::vector<uint8_t>{7, 9}));
  EXPECT_FALSE(s.getProbelinkData().has_value());

  // Only the selected channels that support the test take part.
  s.startProbelinkEx(ChannelEnables{true, true});
  const auto tested = hardware->startedSettings();
  EXPECT_TRUE(tested.channels[0].enabled);
  EXPECT_FALSE(tested.channels[1].enabled);
  EXPECT_TRUE(channel(1).isEnabled());  // the stored enables stay
  s.stop();
  EXPECT_THROW(s.startProbelinkEx(ChannelEnables{false, false}), Oscilloscope::ENoActiveChannels);
  // An ordinary start clears the test flag.
  s.start();
  EXPECT_FALSE(hardware->startedSettings().probelinkTest);
  s.stop();
}

TEST_F(MeasurementTest, ConnectionTestNeedsAChannelThatSupportsIt) {
  hardware = std::make_shared<FakeOscilloscope>(2, [](OscilloscopeInfo& info) {
    fillFakeInfo(info);
    for (auto& c : info.channels) c.hasProbelink = false;
  });
  open();
  EXPECT_THROW(scope->startProbelink(), Oscilloscope::ENoProbelinkSupport);
}

TEST_F(MeasurementTest, UnmeasuredPreSamplesComeBackAsTheZeroValue) {
  Oscilloscope& s = openSmallRecord();
  s.setPreSampleRatio(0.5);       // 5 pre-samples asked for
  hardware->validPreSamples = 2;  // an early trigger measured only 2
  measureBlock();
  uint64_t delivered = 0;
  // Five pre-samples were due and 2 were measured, so samples 0 to 2 are missing and sample 3 is
  // the first real one. The fetch covers samples 1 to 6: two are filled in and four are read.
  const auto raw = fetchRaw(1, 1, 6, &delivered);
  EXPECT_EQ(delivered, 6U);
  // Samples 1 and 2 were never measured; the driver is asked from 3 on.
  EXPECT_EQ(raw, (std::vector<int16_t>{0, 0, 103, 104, 105, 106}));
  EXPECT_EQ(hardware->lastReadStart, 3U);
  EXPECT_EQ(hardware->lastReadLength, 4U);

  // Float fetches fill them with 0.0; a fetch wholly inside them reads nothing.
  measureBlock();
  const int readsBefore = hardware->dataReads;
  std::vector<float> values(2, -1);
  float* buffers[] = {values.data(), nullptr};
  // Channel 1 has a null buffer and takes no data. Samples 0 and 1 both lie before sample 3, so
  // they are filled in without a driver read, yet they still count as delivered.
  EXPECT_EQ(s.getData(buffers, 2, 0, 2), 2U);
  EXPECT_EQ(values, (std::vector<float>{0, 0}));
  EXPECT_EQ(hardware->dataReads, readsBefore);
}

TEST_F(MeasurementTest, UnmeasuredPreSamplesTakeAnUnsignedChannelsMidScale) {
  for (auto& c : hardware->channels) c = {DataRawType::UInt8, 0, 128, 255, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  Oscilloscope& s = open();
  s.setRecordLength(10);
  s.setPreSampleRatio(0.3);
  hardware->validPreSamples = 0;
  measureBlock();
  std::vector<uint8_t> raw(5);
  void* buffers[] = {raw.data()};
  EXPECT_EQ(s.getDataRaw(buffers, 1, 0, 5), 5U);
  // A ratio of 0.3 on 10 samples makes 3 pre-samples, none of them measured. Samples 0 to 2
  // therefore take the raw zero of 128, and the fake's own values begin at index 3 with 4.
  EXPECT_EQ(raw, (std::vector<uint8_t>{128, 128, 128, 4, 5}));
}

TEST_F(MeasurementTest, CalibratedDataScaleTheRawRangeToTheStartedRange) {
  hardware->channels[0].samples = {0, 16384, -32767, 32767};
  hardware->channels[1] = {DataRawType::UInt8, 0, 128, 255, false, {128, 192, 0, 255}};
  Oscilloscope& s = open();
  s.setRecordLength(4);
  channel(0).setRange(8, true);
  channel(1).setCoupling(kCouplingOhm);
  channel(1).setRange(1000, true);  // unipolar: 0 to 1000 ohms
  measureBlock();
  channel(0).setRange(0.2, true);  // after the start: not what the data used
  std::vector<float> a(4);
  std::vector<float> b(4);
  float* buffers[] = {a.data(), b.data()};
  EXPECT_EQ(s.getData(buffers, 2, 0, 4), 4U);
  const std::vector<float> expectedA{0, 8 * 16384.0F / 32767, -8, 8};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], expectedA[i], 1e-4) << i;
  // Raw maximum not reachable: the span runs to 256.
  const std::vector<float> expectedB{0, 500, -1000, 1000 * 127.0F / 128};
  // Raw 128 is zero and the 128 steps from there to 256 make up the range: 192 is 64 steps up, so
  // 1000 * 64 / 128 = 500, and 255 gives 992.1875. Raw 0 gives -1000 by the same rule, with no
  // clipping at the range's lower end of 0.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], expectedB[i], 1e-3) << i;
  EXPECT_DOUBLE_EQ(channel(1).getDataValueMin(), 0);
  EXPECT_DOUBLE_EQ(channel(0).getDataValueMax(), 8);
}

TEST_F(MeasurementTest, ChannelsOffAtStartAreNotServed) {
  Oscilloscope& s = openSmallRecord();
  channel(1).setEnabled(false);
  measureBlock();
  channel(1).setEnabled(true);  // too late for this measurement
  uint64_t delivered = 0;
  const auto b = fetchRaw(1, 0, 2, &delivered);
  EXPECT_EQ(delivered, 2U);
  EXPECT_EQ(b, (std::vector<int16_t>{-1, -1}));
  measureBlock();
  EXPECT_EQ(s.getDataRaw(nullptr, 2, 0, 2), 0U);  // no buffers: the count is still used
  EXPECT_FALSE(s.isDataReady());
}

TEST_F(MeasurementTest, IgnoredHardwareEventsChangeNothing) {
  Oscilloscope& s = open(true);
  s.start();
  hardware->completeMeasurement();
  hardware->flush();
  EXPECT_TRUE(s.isRunning());
  EXPECT_FALSE(s.isDataReady());
  EXPECT_EQ(events.count(Event::DataReady), 0);
  s.stop();
}

TEST_F(MeasurementTest, TriggerInputsReportTheirSourceOnlyAfterTheTrigger) {
  Oscilloscope& s = open();
  TriggerInput& ext2 = *s.getTriggerInput(1);
  s.start();
  EXPECT_FALSE(ext2.isTriggered());
  hardware->raise(Event::Triggered);
  ASSERT_TRUE(events.waitFor(Event::Triggered, 1));
  // Both inputs are asked after the same trigger event and answer differently, so the result
  // depends on the trigger's source and not just on the fact that a trigger came.
  EXPECT_TRUE(ext2.isTriggered());
  EXPECT_FALSE(s.getTriggerInput(0)->isTriggered());
  s.stop();
}

}  // namespace
}  // namespace korvex::hw::testing
