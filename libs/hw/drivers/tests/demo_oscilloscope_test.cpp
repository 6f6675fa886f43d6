#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "devicemodel/oscilloscope.h"
#include "devicemodel/oscilloscope_channel.h"
#include "devicemodel/tests/oscilloscope_fixture.h"
#include "drivers/demo/demo_devices.h"
#include "drivers/tests/math_libraries.h"
#include "hardware/verifiers/qv4_pd3_verifier.h"
#include "tests/wait_until.h"

namespace korvex::hw {
namespace {

using namespace std::chrono_literals;

class DemoOscilloscopeTest : public testing::WithMathLibraries {
 protected:
  // A demo QV3: two channels, 12-bit samples at 1 MS/s.
  void SetUp() override {
    auto created = createDemoDevice(13, registry);
    ASSERT_EQ(created.status, DemoCreateStatus::Created);
    item = created.item;
    hardware = std::dynamic_pointer_cast<HardwareOscilloscopeDemo>(item->openOscilloscope(false));
    ASSERT_NE(hardware, nullptr);
    hardware->eventSignal().connect([this](Event event, uint32_t) {
      std::lock_guard lock(eventLock);
      ++eventCounts[event];
      eventChanged.notify_all();
    });
  }

  Oscilloscope& openScope() {
    scope = std::make_shared<Oscilloscope>(hardware, false);
    events.attach(*scope);
    return *scope;
  }

  OscilloscopeSettings blockSettings(uint64_t recordLength = 1000) {
    OscilloscopeSettings s;
    s.measureMode = kMeasureModeBlock;
    s.resolution = 12;
    s.sampleRate = 1e6;
    s.recordLength = recordLength;
    s.segmentCount = 1;
    s.triggerTimeout = 0;
    s.channels.resize(2);
    for (auto& c : s.channels) c.enabled = true;
    return s;
  }

  // Waits for the n-th event of a kind from the hardware since set-up.
  bool waitFor(Event event, int n, std::chrono::milliseconds limit = 60s) {
    std::unique_lock lock(eventLock);
    return eventChanged.wait_for(lock, limit, [&] { return eventCounts[event] >= n; });
  }
  int count(Event event) {
    std::lock_guard lock(eventLock);
    return eventCounts[event];
  }
  // Starts a measurement and waits until its data is ready.
  bool measure(const OscilloscopeSettings& s) {
    const int before = count(Event::DataReady);
    return hardware->start(s, false) && waitFor(Event::DataReady, before + 1);
  }

  std::shared_ptr<DemoIdRegistry> registry = std::make_shared<DemoIdRegistry>();
  std::shared_ptr<DeviceListItemDemo> item;
  std::shared_ptr<HardwareOscilloscopeDemo> hardware;
  std::shared_ptr<Oscilloscope> scope;
  testing::EventRecorder events;
  std::mutex eventLock;
  std::condition_variable eventChanged;
  std::map<Event, int> eventCounts;
};

TEST_F(DemoOscilloscopeTest, MeasuresATriggeredBlockOfTheSignalThatWasSet) {
  DemoSignalGenerator& signal = hardware->signalGenerator(0);
  signal.setSignalType(hwdsSine);
  signal.setFrequency(1000);
  signal.setAmplitude(1.0);
  signal.setOffset(0);
  signal.setNoiseEnabled(false);

  Oscilloscope& s = openScope();
  s.setMeasureMode(kMeasureModeBlock);
  s.setResolution(12);
  s.setSampleRate(1e6);
  s.setRecordLength(10000);
  s.setPreSampleRatio(0);
  s.setTriggerTimeout(2);
  ASSERT_EQ(s.getSampleRate(), 1e6);
  ASSERT_EQ(s.getRecordLength(), 10000u);
  OscilloscopeChannel& ch = *s.getChannel(0);
  ch.setEnabled(true);
  ch.setRange(2, true);
  ch.setTriggerEnabled(true);
  ch.setTriggerKind(0);
  ch.setTriggerLevel(0, 0.5);
  ch.setTriggerHysteresis(0, 0.05);
  s.getChannel(1)->setTriggerEnabled(false);

  s.start();
  ASSERT_TRUE(events.waitFor(Event::DataReady, 1));
  EXPECT_TRUE(s.isTriggered());
  EXPECT_FALSE(s.isTimeoutTriggered());
  EXPECT_TRUE(hardware->isChannelTriggered(0));

  std::vector<float> data(10000);
  std::vector<float> other(10000);
  float* buffers[2] = {data.data(), other.data()};
  ASSERT_EQ(s.getData(buffers, 2, 0, data.size()), 10000u);

  // The record starts at the trigger point: the rising zero crossing.
  EXPECT_NEAR(data[0], 0.0, 0.01);
  EXPECT_GT(data[10], data[0]);
  EXPECT_NEAR(*std::max_element(data.begin(), data.end()), 1.0, 0.01);
  EXPECT_NEAR(*std::min_element(data.begin(), data.end()), -1.0, 0.01);
  // Frequency from the rising zero crossings.
  std::vector<double> crossings;
  for (size_t n = 1; n < data.size(); ++n) {
    if (data[n - 1] < 0 && data[n] >= 0) {
      const double fraction = data[n - 1] / (data[n - 1] - data[n]);
      crossings.push_back(static_cast<double>(n - 1) + fraction);
    }
  }
  ASSERT_GE(crossings.size(), 9u);
  const double period = (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
  EXPECT_NEAR(1e6 / period, 1000.0, 1.0);
}

TEST_F(DemoOscilloscopeTest, TimeoutZeroDeliversAtOnceWithoutTrigger) {
  OscilloscopeSettings s = blockSettings();
  s.preSampleRatio = 0.25;
  for (const bool presamplesValid : {false, true}) {
    s.presamplesValid = presamplesValid;
    ASSERT_TRUE(measure(s));
    EXPECT_EQ(hardware->getValidPreSampleCount(), 250u) << presamplesValid;
  }
  EXPECT_EQ(count(Event::Triggered), 0);
}

// A trigger soon after the start, or none at all, still gives a record of nothing but the
// signal: a square between a quarter and three quarters of the range never reads 0 V.
TEST_F(DemoOscilloscopeTest, EveryPreSampleIsTheSignalsWhenTheTriggerComesEarly) {
  DemoSignalGenerator& signal = hardware->signalGenerator(0);
  const double range = hardware->getInfo().channels[0].ranges[0][0];
  signal.setSignalType(hwdsSquare);
  signal.setFrequency(10000);  // 100 samples a period, far fewer than the pre-samples
  signal.setAmplitude(range / 4);
  signal.setOffset(range / 2);
  signal.setNoiseEnabled(false);
  constexpr uint16_t kLow = 2048 + 512, kHigh = 2048 + 1536;

  struct Case {
    const char* what;
    bool presamplesValid;
    double timeout;
  };
  const Case kCases[] = {
      {"early trigger", false, 1}, {"early trigger, pre-samples valid", true, 1}, {"no trigger", false, 0}};
  for (const Case& c : kCases) {
    OscilloscopeSettings s = blockSettings();
    s.preSampleRatio = 0.5;
    s.presamplesValid = c.presamplesValid;
    s.triggerTimeout = c.timeout;
    s.channels[0].triggerEnabled = true;
    s.channels[0].triggerLevels = {0.75, 0};  // halfway between the two levels
    s.channels[0].triggerHystereses = {0.05, 0};
    ASSERT_TRUE(measure(s)) << c.what;
    EXPECT_EQ(hardware->getValidPreSampleCount(), 500u) << c.what;
    std::vector<uint16_t> data(1000, 0);
    void* buffers[2] = {data.data(), nullptr};
    ASSERT_EQ(hardware->getData(buffers, 2, 0, 1000), 1000u);
    const auto foreign = std::find_if(data.begin(), data.end(), [](uint16_t v) { return v != kLow && v != kHigh; });
    EXPECT_TRUE(foreign == data.end()) << c.what << ": sample " << (foreign - data.begin()) << " reads " << *foreign;
    if (c.timeout > 0) {
      EXPECT_EQ(data[500], kHigh) << c.what << ": the record's trigger point";
    }
  }
}

TEST_F(DemoOscilloscopeTest, AChannelThatCannotReachItsLevelTimesOutOrWaitsForForce) {
  hardware->signalGenerator(0).setSignalType(hwdsDC);
  hardware->signalGenerator(0).setOffset(-1);
  OscilloscopeSettings s = blockSettings();
  s.channels[0].triggerEnabled = true;
  s.channels[0].triggerLevels = {0.75, 0};
  s.channels[0].triggerHystereses = {0.05, 0};
  s.triggerTimeout = 0.1;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(measure(s));
  EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms);
  EXPECT_TRUE(hardware->isTimeoutTriggered());

  s.triggerTimeout = -1;
  ASSERT_TRUE(hardware->start(s, false));
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(hardware->start(s, false));  // still waiting
  EXPECT_TRUE(hardware->forceTrigger());
  ASSERT_TRUE(waitFor(Event::DataReady, 2));
  EXPECT_TRUE(hardware->isForceTriggered());
  EXPECT_FALSE(hardware->forceTrigger());  // idle
}

TEST_F(DemoOscilloscopeTest, StartConfiguresRawFormats) {
  OscilloscopeSettings s = blockSettings();
  EXPECT_TRUE(hardware->start(s, true));
  ASSERT_TRUE(measure(s));
  EXPECT_EQ(hardware->getDataRawType(0), DataRawType::UInt16);
  EXPECT_EQ(hardware->getDataRawValueZero(0), 2048);
  EXPECT_EQ(hardware->getDataRawValueMax(0), 4095);
  s.resolution = 8;
  ASSERT_TRUE(measure(s));
  EXPECT_EQ(hardware->getDataRawType(1), DataRawType::UInt8);
  EXPECT_EQ(hardware->getDataRawValueZero(1), 128);
  EXPECT_EQ(hardware->getDataRawValueMax(1), 255);
  s.resolution = 20;
  EXPECT_THROW(hardware->start(s, false), std::runtime_error);
  s.resolution = 12;
  s.channels[0].rangeIndex = 99;
  EXPECT_THROW(hardware->start(s, false), std::out_of_range);
}

TEST_F(DemoOscilloscopeTest, AFailureOnTheMeasuringThreadEndsThatRunOnly) {
  OscilloscopeSettings s = blockSettings();
  s.measureMode = 7;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(hardware->start(s, false));
  // The run ends as a lost connection ends it.
  EXPECT_TRUE(waitFor(Event::RadioLinkFailure, 1));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Unknown measure mode"), std::string::npos);
  EXPECT_EQ(hardware->stop(), 1u);  // nothing left to stop
  EXPECT_EQ(count(Event::DataReady), 0);
  // The next start measures again.
  Oscilloscope& scopeObject = openScope();
  scopeObject.setMeasureMode(kMeasureModeBlock);
  scopeObject.setTriggerTimeout(0);
  scopeObject.start();
  EXPECT_TRUE(events.waitFor(Event::DataReady, 1));
}

// The instrument does not wait for its reader: once both buffers hold unread
// blocks the next ones are lost, and the run says so.
TEST_F(DemoOscilloscopeTest, AStreamWhoseReaderStallsLosesBlocksAndSaysSo) {
  Oscilloscope& scopeObject = openScope();
  scopeObject.setMeasureMode(kMeasureModeStream);
  scopeObject.setRecordLength(1000);
  scopeObject.setSampleRate(1e6);
  const uint64_t length = scopeObject.settings().recordLength;
  scopeObject.start();
  ASSERT_TRUE(events.waitFor(Event::DataOverflow, 1));
  EXPECT_TRUE(scopeObject.isDataOverflow());
  // Both buffers fill and stay full: blocks keep passing, lost, and no third one is announced.
  ASSERT_TRUE(events.waitFor(Event::DataReady, 2));
  const uint64_t lostWhenFull = hardware->getLostSampleCount();
  ASSERT_TRUE(test::waitUntil([&] { return hardware->getLostSampleCount() >= lostWhenFull + 10 * length; }));
  EXPECT_EQ(events.count(Event::DataReady), 2);
  const uint64_t lost = hardware->getLostSampleCount();
  EXPECT_EQ(lost % length, 0u);

  // Once the reader takes a block, blocks come again; the run's overflow is told once.
  std::vector<uint16_t> data(length);
  void* buffers[2] = {data.data(), nullptr};
  EXPECT_EQ(scopeObject.getDataRaw(buffers, 2, 0, length), length);
  ASSERT_TRUE(events.waitFor(Event::DataReady, 3));
  EXPECT_EQ(events.count(Event::DataOverflow), 1);
  EXPECT_TRUE(scopeObject.stop());
  EXPECT_GE(hardware->getLostSampleCount(), lost);

  // The next run starts without the flag and without losses.
  const int overflows = events.count(Event::DataOverflow);
  scopeObject.setMeasureMode(kMeasureModeBlock);
  scopeObject.setTriggerTimeout(0);
  scopeObject.start();
  ASSERT_TRUE(events.waitFor(Event::DataReady, 4));
  EXPECT_FALSE(scopeObject.isDataOverflow());
  EXPECT_EQ(events.count(Event::DataOverflow), overflows);
}

// An instrument that takes longer over a block than the block lasts loses
// the blocks whose time passed meanwhile, even with a reader that takes every
// block at once; the blocks it delivers keep their places in the run.
TEST_F(DemoOscilloscopeTest, AStreamThatFallsBehindItsRateLosesTheBlocksItHadNoTimeFor) {
  OscilloscopeSettings s = blockSettings(100);
  s.measureMode = kMeasureModeStream;
  s.sampleRate = 1e6;  // 0.1 ms a block
  struct Mark {
    uint64_t position, lost;
  };
  std::mutex marksLock;
  std::condition_variable marksChanged;
  std::vector<Mark> marks;
  std::vector<uint16_t> data(100);
  hardware->setStreamBlockHook([&] {
    // The reader: whatever block is unread is taken here, so no buffer is ever full.
    void* buffers[2] = {data.data(), nullptr};
    hardware->getData(buffers, 2, 0, 100);
    {
      std::lock_guard lock(marksLock);
      marks.push_back({hardware->signalGenerator(0).getPosition(), hardware->getLostSampleCount()});
      marksChanged.notify_all();
    }
    std::this_thread::sleep_for(5ms);  // 50 blocks' time
  });
  ASSERT_TRUE(hardware->start(s, false));
  {
    std::unique_lock lock(marksLock);
    ASSERT_TRUE(marksChanged.wait_for(lock, 60s, [&] { return marks.size() >= 5; }));
  }
  EXPECT_EQ(hardware->stop(), 1u);
  hardware->setStreamBlockHook(nullptr);
  EXPECT_TRUE(waitFor(Event::DataOverflow, 1));
  EXPECT_EQ(count(Event::DataOverflow), 1);
  for (size_t k = 1; k < marks.size(); ++k) {
    const uint64_t lostMeanwhile = marks[k].lost - marks[k - 1].lost;
    EXPECT_GE(lostMeanwhile, 40u * 100) << k;
    EXPECT_EQ(marks[k].position - marks[k - 1].position, 100 + lostMeanwhile) << k;
  }
}

TEST_F(DemoOscilloscopeTest, ServiceRequestsAndProbelink) {
  uint8_t flag = 7;
  uint32_t size = 1;
  const uint16_t channel = 0;
  EXPECT_EQ(hardware->objectIo(0x50001, &channel, 2, &flag, &size), kIoDone);
  EXPECT_EQ(flag, 0);
  const uint8_t on = 1;
  EXPECT_EQ(hardware->objectIo(0x1090001, &on, 1, &flag, &size), kIoBadOutput);
  EXPECT_EQ(hardware->objectIo(0x1090001, &on, 2, nullptr, nullptr), kIoBadArguments);

  hardware->signalGenerator(1).setSignalType(hwdsNone);
  OscilloscopeSettings s = blockSettings();
  s.probelinkTest = true;
  ASSERT_TRUE(measure(s));
  EXPECT_EQ(*hardware->getProbelinkData(), (std::vector<uint8_t>{2, 1}));
}

TEST_F(DemoOscilloscopeTest, RadioFailureEmulationDropsChosenMeasurements) {
  const uint8_t on = 1;
  ASSERT_EQ(hardware->objectIo(0x1090001, &on, 1, nullptr, nullptr), kIoDone);
  hardware->signalGenerator(0).setSignalType(hwdsSquare);
  OscilloscopeSettings s = blockSettings(100);
  s.triggerTimeout = 1;
  s.channels[0].triggerEnabled = true;
  s.channels[0].triggerLevels = {0.5, 0};
  s.channels[0].triggerHystereses = {0.05, 0};
  for (int n = 1; n <= 5; ++n) {
    ASSERT_TRUE(hardware->start(s, false));
    if (n == 4) {
      ASSERT_TRUE(waitFor(Event::RadioLinkFailure, 1));
      std::this_thread::sleep_for(20ms);
    } else {
      ASSERT_TRUE(waitFor(Event::DataReady, n < 4 ? n : n - 1));
    }
  }
  EXPECT_EQ(count(Event::RadioLinkFailure), 1);
  EXPECT_EQ(count(Event::DataReady), 4);
}

TEST(DemoOscilloscopeDefaults, FourChannelsStartWithTheirSignals) {
  DeviceInfo info(1, 15, 2, "Demo Tavrin QV4", "DI QV4", "-D");
  auto fill = [](OscilloscopeInfo& i, const DeviceInfo& d) {
    fillQV4OscilloscopeInfo(i, d.productId);
    i.sampleRateMax[kMeasureModeBlock].front() = 200e6;
  };
  HardwareOscilloscopeDemo demo(
      info, 4, fill, [](const OscilloscopeInfo& i, uint32_t) { return createQV4OscilloscopeVerify(i); }, 0);
  const std::vector<int32_t> kinds{hwdsSine, hwdsSquare, hwdsTriangle, hwdsSquare};
  for (uint16_t n = 0; n < 4; ++n) {
    EXPECT_EQ(demo.signalGenerator(n).getSignalType(), kinds[n]);
    EXPECT_DOUBLE_EQ(demo.signalGenerator(n).getFrequency(), 80e3);
    EXPECT_EQ(demo.getInfo().channels[n].triggerKinds & (1u << 9), 0u);
  }
  EXPECT_EQ(demo.getInfo().segmentCountMax, 1u);
  EXPECT_FALSE(demo.battery().hasBattery);
}

}  // namespace
}  // namespace korvex::hw
