// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 oscilloscope's segment status, front-record queries, block reads,
// resistance conversion, connection test and service codes.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "drivers/tests/qv5_fixture.h"
#include "usb/info_block.h"
#include "usb/tests/test_hardware.h"

namespace korvex::hw::usb_testing {
namespace {

constexpr uint32_t kAddressWrap(uint32_t words) { return 1u << 26 | words; }

// A ring of 16-bit samples: value first + i at sample i.
Bytes ramp(size_t samples, uint16_t first) {
  Bytes bytes;
  for (size_t i = 0; i < samples; ++i) putLe(bytes, 2 * i, static_cast<uint16_t>(first + i), 2);
  return bytes;
}

class Qv5StatusTest : public Qv5Test {
 protected:
  void SetUp() override {
    Qv5Test::SetUp();
    create();
    events.connect(*scope);
  }
  // A block start; the status of its segments is collected when it triggers.
  void startBlock(OscilloscopeSettings settings = qv5Settings()) { ASSERT_TRUE(scope->start(settings, false)); }
  std::vector<uint16_t> read(uint16_t channel, uint64_t start, uint32_t length, uint32_t expected) {
    std::vector<uint16_t> samples(length, 0xEEEE);
    void* buffers[2] = {};
    buffers[channel] = samples.data();
    EXPECT_EQ(scope->transferData(buffers, 2, start, length), expected);
    return samples;
  }
  EventRecorder events;
};

TEST_F(Qv5StatusTest, PositionCorrectionAndLatencyBySource) {
  struct Case {
    const char* what;
    double rate;
    uint8_t resolution;
    bool second;
    uint32_t address;
    uint8_t channels, low, high, other;
    uint32_t triggerAddress, latency;
    uint16_t sub;
    std::array<uint8_t, 2> channelFlags;
    int input;  // -1 none
    bool forced, timeout;
  };
  // State 3 at 1 MS/s on two channels: ring 22048, 11024 per channel.
  const Case cases[] = {
      {"channel 1", 1e6, 12, true, 12000, 0x01, 0, 0, 0, 10041, 7, 100, {1, 0}, -1, false, false},
      {"channel 2 alone", 1e6, 12, true, 12000, 0x10, 0, 0, 0, 10041, 7, 100, {0, 1}, -1, false, false},
      {"input 4", 1e6, 12, true, 12000, 0, 0, 0x10, 0, 10045, 11, 104, {0, 0}, 4, false, false},
      {"input 0", 1e6, 12, true, 12000, 0, 0x08, 0, 0, 10045, 11, 104, {0, 0}, 0, false, false},
      {"forced", 1e6, 12, true, 12000, 0, 0, 0, 1, 10042, 8, 101, {0, 0}, -1, true, false},
      {"time-out", 1e6, 12, true, 12000, 0, 0, 0, 2, 10042, 8, 101, {0, 0}, -1, false, true},
      {"wrapped", 1e6, 12, true, kAddressWrap(12000), 0x01, 0, 0, 0, 10041, 7, 100, {1, 0}, -1, false, false},
      // State 1 at 40 MS/s (divider 5): 4 samples per word; ring 4048, 2024 per channel.
      {"input 4, state 1",
       40e6,
       12,
       true,
       1000,
       0,
       0,
       0x10,
       0,
       4048 - 4000 - 28 + 26,
       26 + 47,
       126,
       {0, 0},
       4,
       false,
       false},
      {"second group earlier",
       200e6,
       12,
       true,
       1000,
       0x24,
       0,
       0,
       0,
       4048 - 4000 - 28 + 1,
       1 + 124,
       101,
       {0, 1},
       -1,
       false,
       false},
      {"both in one word",
       200e6,
       12,
       true,
       1000,
       0x22,
       0,
       0,
       0,
       4048 - 4000 - 28 + 1,
       1 + 124,
       101,
       {1, 1},
       -1,
       false,
       false},
      // State 0 at 500 MS/s, one channel: 8 samples per word; ring 2024.
      {"lane 2, state 0",
       500e6,
       8,
       false,
       100,
       0x04,
       0,
       0,
       0,
       2024 - 800 - 56 + 2,
       2 + 239,
       102,
       {1, 0},
       -1,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OscilloscopeSettings settings = qv5Settings(c.rate, c.rate == 1e6 ? 10000 : 1000);
    settings.resolution = c.resolution;
    settings.channels[1].enabled = c.second;
    startBlock(settings);
    queueSegment(c.address, 100, c.channels, c.low, c.high, c.other);
    scope->eventTriggered();
    ASSERT_EQ(scope->getMeasuredSegmentCount(), 1u);
    EXPECT_EQ(scope->getMemoryPosition(), c.triggerAddress);
    EXPECT_EQ(scope->frontSubPosition() & 0xFFFF, c.sub);
    uint32_t latency = 0, size = 4;
    EXPECT_EQ(scope->objectIo(0x5001B, nullptr, 0, &latency, &size), 0u);
    EXPECT_EQ(latency, c.latency);
    EXPECT_EQ(scope->isChannelTriggered(0), c.channelFlags[0] != 0);
    EXPECT_EQ(scope->isChannelTriggered(1), c.channelFlags[1] != 0);
    const auto& inputs = scope->getInfo().triggerInputs;
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(scope->isTriggerInputTriggered(inputs[i].id), int(i) == c.input) << i;
    EXPECT_EQ(scope->isForceTriggered(), c.forced);
    EXPECT_EQ(scope->isTimeoutTriggered(), c.timeout);
  }
}

TEST_F(Qv5StatusTest, EmptyQueueAnswersNothing) {
  EXPECT_FALSE(scope->isTimeoutTriggered());
  EXPECT_FALSE(scope->isChannelTriggered(0));
  EXPECT_FALSE(scope->getMeasurementFlag());
  EXPECT_EQ(scope->getValidPreSampleCount(), 0u);
  EXPECT_EQ(scope->getMemoryPosition(), 0u);
  EXPECT_EQ(scope->getMeasuredSegmentCount(), 0u);
  scope->setMemoryPosition(100);
  EXPECT_EQ(scope->getMemoryPosition(), 0u);
  startBlock();
  EXPECT_EQ(read(0, 0, 100, 0)[0], 0xEEEE);
  uint32_t sub = 1, size = 4;
  EXPECT_EQ(scope->objectIo(0x5000B, nullptr, 0, &sub, &size), 0u);
  EXPECT_EQ(sub, 0u);
  EXPECT_EQ(scope->getProbelinkData()->size(), 2u);
}

TEST_F(Qv5StatusTest, ValidPreSamplesAndTriggerAddressMoves) {
  startBlock();
  // A trigger within the first 24 samples: no valid pre-sample, not all of them.
  queueSegment(22048 - 7 - 10, 0, 0x01, 0, 0, 0);
  scope->eventTriggered();
  EXPECT_EQ(scope->getMemoryPosition(), 10u);
  EXPECT_EQ(scope->getValidPreSampleCount(), 0u);
  read(0, 0, 10, 10);
  // Position 1024: 1000 valid; a small move applies as is, a large one adds the ring.
  queueSegment(22048 - 7 - 1024, 0, 0x01, 0, 0, 0);
  scope->eventTriggered();
  EXPECT_EQ(scope->getValidPreSampleCount(), 1000u);
  scope->setMemoryPosition(1124);
  EXPECT_EQ(scope->getValidPreSampleCount(), 1100u);
  scope->setMemoryPosition(1124 + 6000);              // more than half of 11024: 6000 + 11024
  EXPECT_EQ(scope->getValidPreSampleCount(), 2500u);  // 18124, limited by the pre-samples
  scope->setMemoryPosition(0);                        // -7124 + 11024
  EXPECT_EQ(scope->getValidPreSampleCount(), 2500u);
}

TEST_F(Qv5StatusTest, DamagedStatusEndsTheRunAsALostConnection) {
  startBlock();
  queueSegment(22049, 0, 0x01, 0, 0, 0);  // beyond the ring
  scope->eventTriggered();
  EXPECT_EQ(events.waitFor(1), (std::vector<Event>{Event::RadioLinkFailure}));
  EXPECT_EQ(scope->getMeasuredSegmentCount(), 0u);
  // Register 10 above the segment count.
  OscilloscopeSettings settings = qv5Settings();
  settings.segmentCount = 4;
  startBlock(settings);
  const uint8_t pending[2] = {5, 0};
  korvex_usb_sim_controller_register_queue(kPath, 10, pending, 2);
  scope->eventDataReady();
  EXPECT_EQ(events.waitFor(2), (std::vector<Event>{Event::RadioLinkFailure, Event::RadioLinkFailure}));
  // A register that cannot be read.
  startBlock();
  korvex_usb_sim_controller_fail(kPath, 0x11, 1, 1);
  scope->eventTriggered();
  EXPECT_EQ(events.waitFor(3).back(), Event::RadioLinkFailure);
}

TEST_F(Qv5StatusTest, BlockReadsFromTheTriggerPointWrapped) {
  setSpace(KORVEX_USB_SIM_SPACE_RING(1), 0, ramp(11024, 0));
  setSpace(KORVEX_USB_SIM_SPACE_RING(2), 0, ramp(11024, 0x4000));
  startBlock();
  queueSegment(22048 - 7 - 1000, 0, 0x01, 0, 0, 0);
  scope->eventTriggered();
  const uint64_t first = commandCount();
  std::vector<uint16_t> a(5000), b(5000);
  void* buffers[2] = {a.data(), b.data()};
  ASSERT_EQ(scope->transferData(buffers, 2, 0, 5000), 5000u);
  // From 1000 - 2500 = 9524: 1500 samples, then from the ring's start.
  EXPECT_EQ(a[0], 9524);
  EXPECT_EQ(a[1499], 11023);
  EXPECT_EQ(a[1500], 0);
  EXPECT_EQ(b[0], 0x4000 + 9524);
  const auto blocks = commandsSince(first);
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0], (Bytes{0x03, 1, 0, 0, 0, 0, 0x10, 0x2B, 0, 0, 2}));  // 11024 samples of lane 1
  EXPECT_EQ(blocks[1], Bytes{0xF6});
  EXPECT_EQ(blocks[2][1], 2);
  EXPECT_EQ(scope->getMeasuredSegmentCount(), 0u);
  // A request beyond the ring is clipped to it.
  queueSegment(22048 - 7 - 1000, 0, 0x01, 0, 0, 0);
  scope->eventTriggered();
  EXPECT_EQ(read(0, 0, 20000, 11024).size(), 20000u);
}

// The status of each segment is collected on the event thread while the caller
// reads the segments collected before: each one is read once.
TEST_F(Qv5StatusTest, SegmentsCollectedWhileOthersAreReadArriveOnceEach) {
  setSpace(KORVEX_USB_SIM_SPACE_RING(1), 0, ramp(11024, 0));
  setSpace(KORVEX_USB_SIM_SPACE_RING(2), 0, ramp(11024, 0x4000));
  startBlock();
  constexpr int kSegments = 200;
  std::thread collector([this] {
    for (int s = 0; s < kSegments; ++s) {
      queueSegment(22048 - 7 - 1000, 0, 0x01, 0, 0, 0);
      scope->eventTriggered();
    }
  });
  std::vector<uint16_t> a(16), b(16);
  void* buffers[2] = {a.data(), b.data()};
  int segmentsRead = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (segmentsRead < kSegments && std::chrono::steady_clock::now() < deadline)
    if (scope->transferData(buffers, 2, 0, 16) == 16) ++segmentsRead;
  collector.join();
  EXPECT_EQ(segmentsRead, kSegments);
  EXPECT_EQ(scope->getMeasuredSegmentCount(), 0u);
  EXPECT_EQ(events.waitFor(kSegments), std::vector<Event>(kSegments, Event::Triggered));
}

TEST_F(Qv5StatusTest, AChannelReadAloneComesFromItsOwnLane) {
  setSpace(KORVEX_USB_SIM_SPACE_RING(1), 0, ramp(11024, 0));
  setSpace(KORVEX_USB_SIM_SPACE_RING(2), 0, ramp(11024, 0x4000));
  startBlock();
  queueSegment(22048 - 7 - 2500, 0, 0x01, 0, 0, 0);
  scope->eventTriggered();
  EXPECT_EQ(read(1, 0, 4, 4), (std::vector<uint16_t>{0x4000, 0x4001, 0x4002, 0x4003}));
}

TEST_F(Qv5StatusTest, BatchesFollowTheQueueAndAFailedReadChangesNothing) {
  // Two channels of 130048 samples: 0x40000 bytes per channel and segment.
  OscilloscopeSettings settings = qv5Settings(1e6, 130048);
  settings.segmentCount = 9;
  startBlock(settings);
  const uint8_t none[2] = {0, 0};
  korvex_usb_sim_controller_register_queue(kPath, 10, none, 2);
  for (int s = 0; s < 9; ++s) queueSegment(262144 - 7 - 32512, 0, 0x01, 0, 0, 0);
  scope->eventDataReady();
  ASSERT_EQ(scope->getMeasuredSegmentCount(), 9u);
  std::vector<std::pair<uint32_t, uint32_t>> reads;  // start index, samples
  uint64_t first = commandCount();
  for (int s = 0; s < 9; ++s) read(0, 0, 16, 16);
  for (const Bytes& block : commandsSince(first)) {
    if (block[0] == 0x03)
      reads.emplace_back(readLe32(block.data() + 2), readLe32(block.data() + 6));
    else
      EXPECT_EQ(block, Bytes{0xF6});
  }
  // Nine segments: 4 x 0x40000 (the least multiple from 1 MiB), then five in one 0x140000.
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 4 * 0x20000}, {4 * 262144 / 4, 5 * 0x20000}};
  EXPECT_EQ(reads, expected);
  EXPECT_EQ(commandsWithCode(first, 0xF6).size(), 2u);

  // Two segments, channel 1 read alone first; then channel 2's read fails.
  OscilloscopeSettings two = qv5Settings();
  two.segmentCount = 2;
  startBlock(two);
  korvex_usb_sim_controller_register_queue(kPath, 10, none, 2);
  for (int s = 0; s < 2; ++s) queueSegment(22048 - 7 - 2500, 0, 0x01, 0, 0, 0);
  scope->eventDataReady();
  Bytes lane1 = ramp(11024, 0x1000);
  const Bytes second = ramp(11024, 0x2000);
  lane1.insert(lane1.end(), second.begin(), second.end());
  setSpace(KORVEX_USB_SIM_SPACE_RING(1), 0, lane1);
  EXPECT_EQ(read(0, 0, 2, 2), (std::vector<uint16_t>{0x1000, 0x1001}));
  korvex_usb_sim_controller_fail(kPath, 0xF6, 1, 1);  // channel 2's read-done
  std::vector<uint16_t> a(2), b(2);
  void* buffers[2] = {a.data(), b.data()};
  EXPECT_EQ(scope->transferData(buffers, 2, 0, 2), 0u);
  EXPECT_EQ(scope->getMeasuredSegmentCount(), 1u);
  ASSERT_EQ(scope->transferData(buffers, 2, 0, 2), 2u);
  EXPECT_EQ(a, (std::vector<uint16_t>{0x2000, 0x2001}));
  // A stalled read: nothing delivered, the record stays.
  startBlock();
  queueSegment(22048 - 7 - 2500, 0, 0x01, 0, 0, 0);
  scope->eventTriggered();
  korvex_usb_sim_endpoint_stall(kPath, 0x86);
  read(0, 0, 2, 0);
  EXPECT_EQ(scope->getMeasuredSegmentCount(), 1u);
}

TEST_F(Qv5StatusTest, AChannelLeftOutOfAReadStillMovesToTheNextSegment) {
  OscilloscopeSettings settings = qv5Settings();
  settings.segmentCount = 3;
  startBlock(settings);
  const uint8_t none[2] = {0, 0};
  korvex_usb_sim_controller_register_queue(kPath, 10, none, 2);
  for (int s = 0; s < 3; ++s) queueSegment(22048 - 7 - 2500, 0, 0x01, 0, 0, 0);
  scope->eventDataReady();
  Bytes lane2;
  for (uint16_t segment : {0x1000, 0x2000, 0x3000}) {
    const Bytes one = ramp(11024, segment);
    lane2.insert(lane2.end(), one.begin(), one.end());
  }
  setSpace(KORVEX_USB_SIM_SPACE_RING(2), 0, lane2);
  std::vector<uint16_t> a(2), b(2);
  void* both[2] = {a.data(), b.data()};
  ASSERT_EQ(scope->transferData(both, 2, 0, 2), 2u);
  EXPECT_EQ(b[0], 0x1000);
  read(0, 0, 2, 2);
  EXPECT_EQ(read(1, 0, 2, 2), (std::vector<uint16_t>{0x3000, 0x3001}));
}

TEST_F(Qv5StatusTest, EightBitSamplesComeOutOfTheirWords) {
  OscilloscopeSettings settings = qv5Settings(1e6, 1000);
  settings.resolution = 8;
  settings.channels[1].enabled = false;
  settings.preSampleRatio = 0;
  startBlock(settings);
  Bytes ring;
  for (size_t i = 0; i < 2024; ++i) putLe(ring, 2 * i, 0x0100 * (i % 256) + 0x11, 2);
  setSpace(KORVEX_USB_SIM_SPACE_RING(0), 0, ring);
  queueSegment(2024 - 7 - 10, 0, 0x01, 0, 0, 0);
  scope->eventTriggered();
  std::vector<uint8_t> samples(4);
  void* buffers[2] = {samples.data(), nullptr};
  ASSERT_EQ(scope->transferData(buffers, 2, 0, 4), 4u);
  EXPECT_EQ(samples, (std::vector<uint8_t>{10, 11, 12, 13}));
}

TEST_F(Qv5StatusTest, ResistanceChannelsInOhms) {
  for (uint16_t kind : {1, 2, 3}) {
    SCOPED_TRACE(kind);
    scope.reset();
    create(qv5Tree(ohmTree(kind)));
    OscilloscopeSettings settings = qv5Settings(1e6, 1000);
    settings.channels[1].enabled = false;
    settings.channels[0].coupling = 4;
    settings.channels[0].rangeIndex = 3;  // 1000 ohms
    settings.preSampleRatio = 0;
    startBlock(settings);
    // Raw 0x0C0 << 4: 192 / 4095 of the voltage range.
    Bytes ring;
    for (size_t i = 0; i < 2048; ++i) putLe(ring, 2 * i, 0x0C00, 2);
    setSpace(KORVEX_USB_SIM_SPACE_RING(0), 0, ring);
    queueSegment(2024 - 7, 0, 0x01, 0, 0, 0);
    scope->eventTriggered();
    std::vector<float> ohms(4, -1);
    void* buffers[2] = {ohms.data(), nullptr};
    ASSERT_EQ(scope->getData(buffers, 2, 0, 4), 4u);
    const double volts = 192.0 * (kind == 1 ? 0.8 : kind == 2 ? 2.0 : 0.2) / 0xFFF;
    double expected = 0;
    if (kind == 1) {
      const double f0 = 100000, f1 = 1000, f2 = 1000000, f3 = 2.5;
      expected =
          -(f2 * f0 * volts + f1 * f0 * volts + f1 * f2 * volts - f1 * f3 * f2) / (f2 * volts + f0 * volts - f3 * f2);
    } else if (kind == 2) {
      expected = volts / ((5 - volts) / 10000 - volts / 1000000);
    }
    EXPECT_GE(ohms[0], 0);
    EXPECT_LE(ohms[0], 1000);
    if (kind != 3) {
      EXPECT_NEAR(ohms[0], expected, 0.01 + 1e-4 * expected);
      EXPECT_GT(expected, 100);
    }
    EXPECT_EQ(ohms[1], ohms[0]);
  }
}

TEST_F(Qv5StatusTest, ProbelinkKind1MeasuresTwiceAndReportsOnce) {
  scope.reset();
  create(qv5Tree(ohmTree(1)));
  events.connect(*scope);
  setSpace(KORVEX_USB_SIM_SPACE_START_EVENTS, 0, {4});
  OscilloscopeSettings settings = qv5Settings();
  settings.probelinkTest = true;
  settings.channels[1].enabled = false;
  for (int phase = 0; phase < 2; ++phase) queueSegment(2024 - 7, 0, 0, 0, 0, 0);
  const uint64_t first = commandCount();
  ASSERT_TRUE(scope->start(settings, false));
  EXPECT_EQ(events.waitFor(1), (std::vector<Event>{Event::DataReady}));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(events.waitFor(0).size(), 1u);
  const auto starts = commandsWithCode(first, 0x05);
  ASSERT_EQ(starts.size(), 2u);
  const auto frontEnds = i2cWrites(first, 0x21);
  ASSERT_EQ(frontEnds.size(), 2u);
  EXPECT_EQ(frontEnds[0], (Bytes{2, 37}));
  EXPECT_EQ(frontEnds[1], (Bytes{2, 36}));
  // A zero ring reads far from the expected 2.5 V: beyond in phase 1, and stays so.
  EXPECT_EQ((*scope->getProbelinkData())[0], kLevelBeyond);
}

TEST_F(Qv5StatusTest, ProbelinkKind3EvaluatesWindows) {
  scope.reset();
  create(qv5Tree(ohmTree(3)));
  events.connect(*scope);
  setSpace(KORVEX_USB_SIM_SPACE_START_EVENTS, 0, {4});
  OscilloscopeSettings settings = qv5Settings();
  settings.probelinkTest = true;
  settings.channels[1].enabled = false;
  // Windows 1, 3, 5 at raw zero plus 0.5 V: differences of 0.5 V equal the references.
  const double perVolt = 0xFFF / (0.2 * 80);
  std::vector<uint16_t> samples(150000 + 1024, 0x800 << 4);
  for (double startMs : {1.75, 6.75, 11.75})
    for (size_t i = 0; i < 5000; ++i)
      samples[static_cast<size_t>(startMs * 10000) + i] =
          static_cast<uint16_t>((0x800 + std::lround(0.5 * perVolt)) << 4);
  Bytes ring;
  for (size_t i = 0; i < samples.size(); ++i) putLe(ring, 2 * i, samples[i], 2);
  setSpace(KORVEX_USB_SIM_SPACE_RING(0), 0, ring);
  const uint8_t addressOfZero[4] = {static_cast<uint8_t>((151024 - 7) & 0xFF), static_cast<uint8_t>((151024 - 7) >> 8),
                                    static_cast<uint8_t>((151024 - 7) >> 16), 0};
  korvex_usb_sim_controller_register_queue(kPath, 2, addressOfZero, 4);
  ASSERT_TRUE(scope->start(settings, false));
  EXPECT_EQ(events.waitFor(1), (std::vector<Event>{Event::DataReady}));
  EXPECT_EQ((*scope->getProbelinkData())[0], kLevelWithin);
  EXPECT_EQ(commandsWithCode(0, 0x05).back()[1] & 0x40, 0x40);
}

TEST_F(Qv5StatusTest, ServiceCodes) {
  struct Case {
    uint32_t code;
    uint32_t inputSize;
    bool withOutput;
    uint32_t outputSize;
    uint32_t result;
  };
  const Case cases[] = {
      {0x40006, 65540, false, 0, 4}, {0x40006, 65541, true, 4, 5}, {0x40006, 65541, false, 0, 1},
      {0x4000D, 0, true, 4, 0},      {0x4000D, 0, true, 3, 5},     {0x4000F, 0, true, 1, 0},
      {0x5000A, 0, true, 1, 0},      {0x5000B, 4, true, 4, 4},     {0x50018, 8, false, 0, 0},
      {0x50018, 7, false, 0, 4},     {0x5001B, 0, true, 4, 0},     {0x3000001, 0, true, 1, 4},
  };
  std::vector<uint8_t> input(65541, 0);
  putLe(input, 65537, 64, 4);
  for (const Case& c : cases) {
    uint8_t output[8] = {};
    uint32_t size = c.outputSize;
    EXPECT_EQ(scope->objectIo(c.code, c.inputSize ? input.data() : nullptr, c.inputSize,
                              c.withOutput ? output : nullptr, c.withOutput ? &size : nullptr),
              c.result)
        << std::hex << c.code << " " << std::dec << c.inputSize;
  }
  uint8_t perWord = 0;
  uint32_t one = 1;
  scope->objectIo(0x5000A, nullptr, 0, &perWord, &one);
  EXPECT_EQ(perWord, 8);
  // A length past the data is refused; a non-finite clock offset too.
  putLe(input, 65537, 65537, 4);
  input[0] = 1;
  EXPECT_EQ(scope->objectIo(0x40006, input.data(), 65541, nullptr, nullptr), 4u);
  const double nan = std::nan("");
  EXPECT_EQ(scope->objectIo(0x50018, &nan, 8, nullptr, nullptr), 4u);
  // With the service flag the block is written.
  const Bytes payload = signMessage(qv5Tree());
  std::fill(input.begin(), input.end(), 0);
  input[0] = 1;
  std::copy(payload.begin(), payload.end(), input.begin() + 1);
  putLe(input, 65537, payload.size(), 4);
  EXPECT_EQ(scope->objectIo(0x40006, input.data(), 65541, nullptr, nullptr), 0u);
}

TEST_F(Qv5StatusTest, SignedPayloadsOfThisInstrumentOnly) {
  const Bytes mine = signMessage(qv5Tree());
  Bytes tampered = mine;
  tampered[tampered.size() / 2] ^= 0x40;
  Qv5TreeParts other;
  other.identity = qv5Identity(4242);
  const Bytes theirs = signMessage(qv5Tree(other));
  uint8_t answer = 9;
  uint32_t size = 1;
  EXPECT_EQ(scope->objectIo(0x3000001, mine.data(), mine.size(), &answer, &size), 0u);
  EXPECT_EQ(answer, 1);  // not stored yet
  EXPECT_EQ(scope->objectIo(0x3000001, tampered.data(), tampered.size(), &answer, &size), 1u);
  EXPECT_EQ(scope->objectIo(0x3000001, theirs.data(), theirs.size(), &answer, &size), 1u);
  EXPECT_EQ(scope->objectIo(0x3000002, theirs.data(), theirs.size(), nullptr, nullptr), 1u);
  EXPECT_EQ(scope->objectIo(0x3000002, mine.data(), mine.size(), nullptr, nullptr), 0u);
  EXPECT_EQ(scope->objectIo(0x3000001, mine.data(), mine.size(), &answer, &size), 0u);
  EXPECT_EQ(answer, 0);
  std::vector<uint8_t> stored(4096);
  uint32_t storedSize = 4096;
  EXPECT_EQ(scope->objectIo(0x3000000, nullptr, 0, stored.data(), &storedSize), 0u);
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + storedSize), mine);
}

TEST_F(Qv5StatusTest, APlaceholderSerialWritesWithoutTheServiceFlag) {
  scope.reset();
  Qv5TreeParts parts;
  parts.identity = qv5Identity(kPlaceholderSerialNumber);
  create(qv5Tree(parts));
  const Bytes payload = signMessage(qv5Tree());
  std::vector<uint8_t> input(65541, 0);
  std::copy(payload.begin(), payload.end(), input.begin() + 1);
  putLe(input, 65537, payload.size(), 4);
  EXPECT_EQ(scope->objectIo(0x40006, input.data(), 65541, nullptr, nullptr), 0u);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
