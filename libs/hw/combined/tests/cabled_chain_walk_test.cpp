// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated QV6 and QV5 instruments cabled into a chain, found through the
// library's public header and gone again when their cable is pulled.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "drivers/tests/eventually.h"
#include "drivers/tests/qv5_generator_fixture.h"
#include "drivers/tests/qv6_board_fixture.h"
#include "drivers/tests/qv6_info_tree.h"
#include "libkorvex-hw.h"
#include "usb/image_lookup.h"
#include "usb/info_block.h"

namespace korvex::hw::usb_testing {
namespace {

class CabledChainWalk : public Qv6BoardTest {
 protected:
  void SetUp() override {
    Qv6BoardTest::SetUp();
    qv5Fpga = packImage(std::vector<uint8_t>(64, 0x5A));
    installImage(kImageQV5Fpga, qv5Fpga.descriptor());
  }
  void TearDown() override {
    while (korvex_hw_is_initialized()) korvex_hw_fini();
    removeImage(kImageQV5Fpga);
    Qv6BoardTest::TearDown();
  }
  void plugQv5(const char* path, uint32_t serial) {
    Qv5TreeParts parts;
    parts.identity = qv5Identity(serial);
    parts.root.push_back(riffList("EGEN", qv5GeneratorChunks()));
    ASSERT_EQ(korvex_usb_sim_controller_attach(path, KORVEX_USB_SIM_CONTROLLER_FX2, 2, 2, 39, 0), 0);
    const std::vector<uint8_t> eeprom = storedInfoBlock(qv5Tree(parts));
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_EEPROM, kInfoBlockAddress, eeprom.data(), eeprom.size());
    korvex_usb_sim_controller_qv5_board(path);
    const korvex_usb_sim_device device = simInstrument(path, kUsbQv5);
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  }
  static uint16_t channelsOf(uint32_t serial) {
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
    const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope);
    korvex_hw_object_close(scope);
    korvex_hw_object_close(item);
    return channels;
  }
  void plug(const char* path, uint32_t serial) {
    std::unique_ptr<IffChunk> tree = qv6InfoTree();
    setChunk(*tree, "ESN ", bytesOf<uint32_t>({serial}));
    prepareBoard(qv6Eeprom(*tree), path);
    plugBoard(kUsbQv6D, path);
  }
  PackedImage qv5Fpga;

  // The list entry of the chain of that many members; 0 when there is none.
  static korvex_hw_handle chainEntry(uint32_t members) {
    for (uint32_t i = 0; i < korvex_hw_devicelist_get_count(); ++i) {
      const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_index(i);
      if (korvex_hw_devicelistitem_get_contained_serial_numbers(item, nullptr, 0) == members) return item;
      korvex_hw_object_close(item);
    }
    return 0;
  }

  // How many samples later the slave's record starts than the master's, both
  // read from ramps of distinct samples.
  static int64_t offsetOf(const std::vector<uint16_t>& master, const std::vector<uint16_t>& slave) {
    const auto later = std::find(master.begin(), master.end(), slave.front());
    if (later != master.end()) return later - master.begin();
    const auto earlier = std::find(slave.begin(), slave.end(), master.front());
    return earlier != slave.end() ? -(earlier - slave.begin()) : INT64_MAX;
  }

  static bool canOpen(uint32_t serial) {
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
    const bool free = korvex_hw_devicelistitem_can_open(item, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE);
    korvex_hw_object_close(item);
    return free;
  }
};

TEST_F(CabledChainWalk, ThreeCabledInstrumentsBecomeOneEntryUntilTheCableIsPulled) {
  plug("3-1", 30000);
  plug("3-2", 10000);
  plug("3-3", 20000);
  ASSERT_EQ(korvex_usb_sim_controller_cable("3-1", 1, "3-2", 0), 0);
  ASSERT_EQ(korvex_usb_sim_controller_cable("3-2", 1, "3-3", 0), 0);
  korvex_hw_init();
  korvex_hw_devicelist_update();
  ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 4; }));
  korvex_hw_devicelist_update();
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 4u) << "one entry for the chain, however often it is looked for";

  static constexpr uint32_t combinedSerial = 10'010'000;
  const korvex_hw_handle entry = korvex_hw_devicelist_get_item_by_serial_number(combinedSerial);
  ASSERT_NE(entry, 0u);
  uint32_t serials[3] = {};
  EXPECT_EQ(korvex_hw_devicelistitem_get_contained_serial_numbers(entry, serials, 3), 3u);
  EXPECT_EQ(std::vector<uint32_t>(serials, serials + 3), (std::vector<uint32_t>{20000, 10000, 30000}))
      << "from the end with the smaller serial number";
  for (const uint32_t member : {10000u, 20000u, 30000u}) EXPECT_FALSE(canOpen(member));
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(entry);
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  EXPECT_EQ(korvex_hw_oscilloscope_get_channel_count(scope), 12u);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(entry);

  // Pulling the cable to C leaves A and B cabled: their chain is listed anew.
  korvex_usb_sim_controller_cable_unplug("3-2", 1);
  korvex_hw_devicelist_update();
  EXPECT_TRUE(eventually([] { return canOpen(20000); }));
  ASSERT_TRUE(eventually([] {
    const korvex_hw_handle pair = korvex_hw_devicelist_get_item_by_serial_number(combinedSerial);
    const uint32_t count = korvex_hw_devicelistitem_get_contained_serial_numbers(pair, nullptr, 0);
    korvex_hw_object_close(pair);
    return count == 2;
  }));

  korvex_usb_sim_controller_cable_unplug("3-1", 1);
  korvex_hw_devicelist_update();
  EXPECT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 3; }));
  EXPECT_EQ(korvex_hw_devicelist_get_item_by_serial_number(combinedSerial), 0u);
  for (const uint32_t member : {10000u, 20000u, 30000u}) EXPECT_TRUE(canOpen(member)) << member;
}

// A QV5 cabled to a QV6 once both were listed: the next update finds the pair.
TEST_F(CabledChainWalk, AQv6AndAQv5CabledLaterBecomeOneEntry) {
  plug("3-1", 30000);
  plugQv5("3-2", 10000);
  korvex_hw_init();
  korvex_hw_devicelist_update();
  ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 2; }));
  const uint16_t qv6Channels = channelsOf(30000);
  const uint16_t qv5Channels = channelsOf(10000);
  ASSERT_GT(qv6Channels, 0u) << korvex_hw_get_last_status();
  ASSERT_GT(qv5Channels, 0u) << korvex_hw_get_last_status();

  ASSERT_EQ(korvex_usb_sim_controller_cable("3-1", 1, "3-2", 0), 0);
  korvex_hw_devicelist_update();
  ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 3; }));
  const korvex_hw_handle entry = chainEntry(2);
  ASSERT_NE(entry, 0u);
  uint32_t serials[2] = {};
  korvex_hw_devicelistitem_get_contained_serial_numbers(entry, serials, 2);
  EXPECT_EQ(std::vector<uint32_t>(serials, serials + 2), (std::vector<uint32_t>{10000, 30000}))
      << "from the end with the smaller serial number";
  EXPECT_FALSE(canOpen(10000));
  EXPECT_FALSE(canOpen(30000));
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(entry);
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  EXPECT_EQ(korvex_hw_oscilloscope_get_channel_count(scope), qv6Channels + qv5Channels);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(entry);

  korvex_usb_sim_controller_cable_unplug("3-1", 1);
  korvex_hw_devicelist_update();
  EXPECT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 2; }));
  EXPECT_TRUE(eventually([] { return canOpen(10000) && canOpen(30000); }));
}

// Two cabled QV5 with equal trigger addresses: each member's record is moved
// by the difference of its counter (the sub-position) to the master's, where
// the master triggered on one of its own channels and the slave by the cable.
struct SubPositionCase {
  uint16_t channel;  // of each member, the master's trigger source
  uint16_t masterSub;
  uint16_t slaveSub;
  int64_t offset;  // of the slave's record against the master's
  // Without the link's flag on the slave neither member is the single
  // reference: the smaller counter is, lifted past the wrap.
  bool slaveByLink = true;
};

class CabledQv5Pair : public CabledChainWalk, public ::testing::WithParamInterface<SubPositionCase> {
 protected:
  static constexpr const char* kSlavePath = "3-1";
  static constexpr const char* kMasterPath = "3-2";

  // The status one segment reads, register by register in the driver's order.
  static void queueSegment(const char* path, uint16_t sub, uint8_t channelBits, uint8_t other) {
    const std::pair<uint16_t, std::vector<uint8_t>> registers[] = {
        {2, {0, 0, 0, 0}},  {22, {static_cast<uint8_t>(sub), static_cast<uint8_t>(sub >> 8)}},
        {1, {channelBits}}, {9, {0}},
        {16, {0}},          {20, {other}}};
    for (const auto& [reg, value] : registers)
      korvex_usb_sim_controller_register_queue(path, reg, value.data(), static_cast<uint32_t>(value.size()));
  }
  // A ramp of distinct 12-bit samples in both channel rings, longer than the
  // part the members use.
  static void holdRamp(const char* path) {
    std::vector<uint8_t> ring;
    for (uint32_t sample = 0; sample < 0x1000; ++sample) putLe(ring, ring.size(), sample << 4, 2);
    for (uint32_t channel = 0; channel < 2; ++channel)
      korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_RING(channel), 0, ring.data(), ring.size());
    const uint8_t events[] = {6, 4};  // triggered, then data ready
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_START_EVENTS, 0, events, sizeof events);
  }
};

TEST_P(CabledQv5Pair, TheSlaveIsAlignedByTheDifferenceOfTheCounters) {
  const SubPositionCase& c = GetParam();
  plugQv5(kSlavePath, 10000);
  plugQv5(kMasterPath, 20000);
  ASSERT_EQ(korvex_usb_sim_controller_cable(kSlavePath, 1, kMasterPath, 0), 0);
  korvex_hw_init();
  korvex_hw_devicelist_update();
  ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 3; }));
  const korvex_hw_handle entry = chainEntry(2);
  ASSERT_NE(entry, 0u);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(entry);
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope);
  ASSERT_EQ(channels, 4u);

  // Members in chain order from the smaller serial: the slave, then the master (index 1).
  const uint16_t masterChannel = static_cast<uint16_t>(2 + c.channel);
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
  korvex_hw_oscilloscope_set_resolution(scope, 12);
  korvex_hw_oscilloscope_set_sample_rate(scope, 1e6);
  constexpr uint64_t kLength = 200;
  ASSERT_EQ(korvex_hw_oscilloscope_set_record_length(scope, kLength), kLength);
  korvex_hw_oscilloscope_set_pre_sample_ratio(scope, 0);
  korvex_hw_oscilloscope_trigger_set_timeout(scope, -1);
  for (uint16_t ch = 0; ch < channels; ++ch) {
    korvex_hw_oscilloscope_channel_set_enabled(scope, ch, ch % 2 == c.channel);
    korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, ch, ch == masterChannel);
  }
  korvex_hw_oscilloscope_channel_trigger_set_kind(scope, masterChannel, KORVEX_HW_TRIGGER_KIND_RISING);
  for (const char* path : {kSlavePath, kMasterPath}) holdRamp(path);
  // A channel's trigger shows in its group of lane bits; the link's in bit 2 of register 20.
  queueSegment(kMasterPath, c.masterSub, c.channel == 0 ? 0x01 : 0x10, 0);
  queueSegment(kSlavePath, c.slaveSub, 0, c.slaveByLink ? 0x04 : 0);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
  ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));

  std::vector<uint16_t> slave(kLength), master(kLength);
  std::vector<void*> buffers(channels, nullptr);
  buffers[c.channel] = slave.data();
  buffers[masterChannel] = master.data();
  ASSERT_EQ(korvex_hw_oscilloscope_get_data_raw(scope, buffers.data(), channels, 0, kLength), kLength)
      << korvex_hw_get_last_status();
  EXPECT_EQ(offsetOf(master, slave), c.offset);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(entry);
}

INSTANTIATE_TEST_SUITE_P(Counters, CabledQv5Pair,
                         ::testing::Values(SubPositionCase{0, 500, 500, 0}, SubPositionCase{0, 503, 500, 3},
                                           SubPositionCase{0, 500, 503, -3}, SubPositionCase{0, 540, 500, 40},
                                           SubPositionCase{1, 500, 500, 0}, SubPositionCase{1, 503, 500, 3},
                                           // Across the counter's wrap: 2 is 65537, 5 later than 65532.
                                           SubPositionCase{0, 2, 65532, 5}, SubPositionCase{1, 65532, 2, -5},
                                           SubPositionCase{0, 500, 503, -3, false},
                                           SubPositionCase{1, 500, 503, -3, false},
                                           SubPositionCase{0, 65500, 100, -135, false}));

// Two cabled QV6, the one with the smaller serial number the master and
// first member, measuring blocks of one or three channels each.
class CabledQv6Chain : public CabledChainWalk {
 protected:
  static constexpr const char* kMasterPath = "3-1";
  static constexpr const char* kSlavePath = "3-2";
  static constexpr uint16_t kSlaveFirst = 4;
  static constexpr uint64_t kLength = 200;
  static constexpr uint32_t kEndSample = 800;

  void TearDown() override {
    korvex_hw_object_close(scope);
    korvex_hw_object_close(entry);
    CabledChainWalk::TearDown();
  }
  void openPair() {
    plug(kMasterPath, 10000);
    plug(kSlavePath, 20000);
    ASSERT_EQ(korvex_usb_sim_controller_cable(kMasterPath, 1, kSlavePath, 0), 0);
    korvex_hw_init();
    korvex_hw_devicelist_update();
    ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 3; }));
    entry = chainEntry(2);
    ASSERT_NE(entry, 0u);
    uint32_t serials[2] = {};
    korvex_hw_devicelistitem_get_contained_serial_numbers(entry, serials, 2);
    ASSERT_EQ(serials[0], 10000u) << "the master leads the chain";
    scope = korvex_hw_devicelistitem_open_oscilloscope(entry);
    ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
    ASSERT_EQ(korvex_hw_oscilloscope_get_channel_count(scope), 8u);
  }
  // Block runs of 12-bit samples from the trigger on, the master's first channel the trigger.
  void setBlocks(double rate, uint16_t masterChannels, uint16_t slaveChannels) {
    korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
    korvex_hw_oscilloscope_set_resolution(scope, 12);
    for (uint16_t ch = 0; ch < 8; ++ch) {
      const bool master = ch < kSlaveFirst;
      korvex_hw_oscilloscope_channel_set_enabled(scope, ch,
                                                 master ? ch < masterChannels : ch - kSlaveFirst < slaveChannels);
      korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, ch, ch == 0);
    }
    korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, KORVEX_HW_TRIGGER_KIND_RISING);
    ASSERT_DOUBLE_EQ(korvex_hw_oscilloscope_set_sample_rate(scope, rate), rate);
    ASSERT_EQ(korvex_hw_oscilloscope_set_record_length(scope, kLength), kLength);
    korvex_hw_oscilloscope_set_pre_sample_ratio(scope, 0);
    korvex_hw_oscilloscope_trigger_set_timeout(scope, -1);
  }
  // The registers the driver reads when triggered and at data ready, with the
  // record ending at the same sample on every member, and each start's events.
  static void holdRegisters(const char* path, uint16_t activeChannels, uint16_t position, uint8_t mask, uint8_t status,
                            bool acknowledged) {
    const uint32_t perWord = activeChannels <= 1 ? 8 : activeChannels == 2 ? 4 : 2;
    const uint32_t endWord = kEndSample / perWord + 14;
    const uint8_t values[8] = {static_cast<uint8_t>(endWord),  static_cast<uint8_t>(endWord >> 8), 0, 0, mask, status,
                               static_cast<uint8_t>(position), static_cast<uint8_t>(position >> 8)};
    const uint8_t scripted[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_READ_VALUES, 9, values, sizeof values);
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_READ_VALUES, 256 + 9, scripted, sizeof scripted);
    korvex_usb_sim_controller_option(path, KORVEX_USB_SIM_OPTION_QV6_STATUS, 0x06);  // triggered and complete
    // A run that acknowledges its trigger takes the trigger from one event and its data from the next.
    const uint8_t events[] = {1, 1};
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_START_EVENTS, 0, events, acknowledged ? 2 : 1);
  }
  // The first channel's memory: 12-bit samples in the upper bits of their words.
  static void holdSamples(const char* path, uint32_t count, const std::function<uint16_t(uint32_t)>& sampleAt) {
    std::vector<uint8_t> ring;
    for (uint32_t i = 0; i < count; ++i) putLe(ring, ring.size(), uint32_t{sampleAt(i)} << 4, 2);
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_RING(0), 0, ring.data(), ring.size());
  }
  // Starts, waits for the block and reads the first channel of each member.
  void measure(std::vector<uint16_t>& master, std::vector<uint16_t>& slave) {
    ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
    ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
    master.assign(kLength, 0);
    slave.assign(kLength, 0);
    std::vector<void*> buffers(8, nullptr);
    buffers[0] = master.data();
    buffers[kSlaveFirst] = slave.data();
    ASSERT_EQ(korvex_hw_oscilloscope_get_data_raw(scope, buffers.data(), 8, 0, kLength), kLength)
        << korvex_hw_get_last_status();
  }

  korvex_hw_handle entry = 0;
  korvex_hw_handle scope = 0;
};

// A first block: no synchronisation has run, so each member is moved by the
// difference of its trigger word counter to the reference's, by the chain's
// skew of 3.1 ns per member at the sample rate, and, at 100 MHz, by the
// correction between memory layouts of 8 and 2 samples per word.
struct Qv6PairCase {
  double rate;
  uint16_t masterChannels;  // enabled, from each member's first channel on
  uint16_t slaveChannels;
  uint16_t masterPosition;  // the trigger word position register of each member
  uint16_t slavePosition;
  uint8_t masterTriggerSample;  // the sample of the trigger word that triggered the master's channel
  int64_t offset;               // of the slave's record against the master's
  // Without the link's flag on the slave neither member is the single
  // reference: the smaller counter is.
  bool slaveByLink = true;
};

class CabledQv6Pair : public CabledQv6Chain, public ::testing::WithParamInterface<Qv6PairCase> {};

TEST_P(CabledQv6Pair, TheSlaveIsAlignedByCounterSkewAndLayout) {
  const Qv6PairCase& c = GetParam();
  openPair();
  setBlocks(c.rate, c.masterChannels, c.slaveChannels);
  // Records that take longer than 0.1 ms acknowledge their trigger.
  const bool acknowledged = static_cast<double>(kLength) / c.rate > 1e-4;
  holdRegisters(kMasterPath, c.masterChannels, c.masterPosition, static_cast<uint8_t>(1u << c.masterTriggerSample), 0,
                acknowledged);
  holdRegisters(kSlavePath, c.slaveChannels, c.slavePosition, 0, c.slaveByLink ? 0x04 : 0, acknowledged);
  for (const char* path : {kMasterPath, kSlavePath})
    holdSamples(path, 0x1000, [](uint32_t i) { return static_cast<uint16_t>(i); });
  std::vector<uint16_t> master, slave;
  measure(master, slave);
  EXPECT_EQ(offsetOf(master, slave), c.offset);
}

// The counter is the position less 112 samples (one channel) or 28 (three),
// plus the trigger's sample in its word.
INSTANTIATE_TEST_SUITE_P(
    Counters, CabledQv6Pair,
    ::testing::Values(Qv6PairCase{1e6, 1, 1, 500, 500, 0, 0}, Qv6PairCase{1e6, 1, 1, 503, 500, 0, 3},
                      Qv6PairCase{1e6, 1, 1, 500, 503, 0, -3},
                      // The master's sample moves its counter and its record alike.
                      Qv6PairCase{1e6, 1, 1, 500, 500, 5, 0},
                      // Across the counter's wrap: 38 is 65573, 150 later than 65423.
                      Qv6PairCase{1e6, 1, 1, 150, 65535, 0, 150},
                      // 3.1 ns at 200 MHz: the second member 0.62 samples, rounded to 1, earlier.
                      Qv6PairCase{2e8, 1, 1, 500, 500, 0, -1},
                      // The slave the reference: the master moved by the difference and 1 later.
                      Qv6PairCase{1e6, 1, 1, 503, 500, 0, 3, false}, Qv6PairCase{2e8, 1, 1, 503, 500, 0, 2, false},
                      // 100 MHz: 0.31 samples of skew round to none; layouts of 8 and 2 samples per word.
                      Qv6PairCase{1e8, 1, 1, 500, 500, 0, 0}, Qv6PairCase{1e8, 1, 3, 500, 416, 0, -2},
                      Qv6PairCase{1e8, 3, 1, 500, 584, 0, 2},
                      // Equal counters of unequal layouts without the flag: no correction.
                      Qv6PairCase{1e8, 1, 3, 500, 416, 0, 0, false}));

// The second block start at 100 MHz first measures an edge on every member;
// the members' records were apart by 30 samples that no counter showed, and
// the block after it has the edge at the same sample on both.
TEST_F(CabledQv6Chain, ASynchronisedPairShowsOneEdgeAtOneSample) {
  openPair();
  setBlocks(1e8, 1, 1);
  holdRegisters(kMasterPath, 1, 500, 0x01, 0, false);
  holdRegisters(kSlavePath, 1, 500, 0, 0x04, false);
  constexpr uint32_t kMasterEdge = kEndSample + 100;
  constexpr uint32_t kSlaveEdge = kMasterEdge + 30;
  holdSamples(kMasterPath, 0x2000, [](uint32_t i) { return static_cast<uint16_t>(i < kMasterEdge ? 0 : 0xFFF); });
  holdSamples(kSlavePath, 0x2000, [](uint32_t i) { return static_cast<uint16_t>(i < kSlaveEdge ? 0 : 0xFFF); });
  const auto edgeOf = [](const std::vector<uint16_t>& record) {
    return std::find_if(record.begin(), record.end(), [](uint16_t sample) { return sample >= 0x800; }) - record.begin();
  };
  std::vector<uint16_t> master, slave;
  measure(master, slave);  // the first block start: nothing to synchronise with
  EXPECT_EQ(edgeOf(master), 100);
  EXPECT_EQ(edgeOf(slave), 130);
  measure(master, slave);
  EXPECT_EQ(edgeOf(master), 100);
  EXPECT_EQ(edgeOf(slave), 100);
  measure(master, slave);  // the same settings: the synchronisation holds
  EXPECT_EQ(edgeOf(slave), 100);
}

TEST_F(CabledChainWalk, UncabledInstrumentsStaySingle) {
  plug("3-1", 30000);
  plug("3-2", 10000);
  korvex_hw_init();
  korvex_hw_devicelist_update();
  ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 2; }));
  korvex_hw_devicelist_update();
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 2u);
  EXPECT_TRUE(canOpen(30000));
}

}  // namespace
}  // namespace korvex::hw::usb_testing
