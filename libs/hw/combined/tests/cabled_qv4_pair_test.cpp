// SPDX-License-Identifier: GPL-3.0-or-later
// Two simulated QV4 combined on request through the library's public header:
// after a block, the member that the cable triggered has its record moved
// against the one that triggered on its own channel.
#include <gtest/gtest.h>

#include <vector>

#include "combined/tests/open_by_serial.h"
#include "drivers/tests/fx2_scope_public_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

constexpr const char* kLinkedQv4Path = "2-1";   // serial 1000: the slave
constexpr const char* kTriggerQv4Path = "2-3";  // serial 2000: the master, second by serial

struct Qv4PairCase {
  double rate;
  int64_t offset;  // of the slave's record against the master's: the link's delay, then the move
};

class CabledQv4Pair : public Fx2ScopePublicTest, public ::testing::WithParamInterface<Qv4PairCase> {
 protected:
  void plugQv4(const char* path, uint32_t serial) {
    std::vector<Qv4Node> chunks = standardChunks();
    chunks[0] = instrumentRecord(2, serial);
    prepare(path, storedQv4Root(chunks), 9);
    korvex_usb_sim_controller_download_register(path, 12, 0x5A);
    plug(path, kUsbQv4);
  }
  // A ramp of bytes, the trigger at the same address and the block's events;
  // the status byte tells what triggered.
  static void holdBlock(const char* path, uint8_t status) {
    std::vector<uint8_t> ring(0x10000);
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<uint8_t>(i);
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_RING(0), 0, ring.data(), ring.size());
    const uint8_t events[] = {6, 4};  // triggered, then data ready
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_START_EVENTS, 0, events, sizeof events);
    korvex_usb_sim_controller_register_queue(path, 2, &status, 1);
    const uint8_t address[4] = {0x00, 0x04, 0, 0};
    korvex_usb_sim_controller_register_queue(path, 3, address, 4);
  }
  // Where in the ramp a record starts: the simulated memory counts the
  // address in bytes, and a 12-bit sample shows the upper byte of its word.
  static int64_t startOf(uint16_t firstSample) { return ((firstSample >> 4) - 1) & 0xFF; }
  static int64_t recordOffset(uint16_t master, uint16_t slave) {
    return static_cast<int8_t>(static_cast<uint8_t>(startOf(slave) - startOf(master)));
  }
};

TEST_P(CabledQv4Pair, TheLinkTriggeredMemberIsMovedNineSamples) {
  const Qv4PairCase& c = GetParam();
  plugQv4(kLinkedQv4Path, 1000);
  plugQv4(kTriggerQv4Path, 2000);
  start(2);
  const korvex_hw_handle members[] = {openOscilloscopeBySerial(1000), openOscilloscopeBySerial(2000)};
  ASSERT_NE(members[0], 0u) << korvex_hw_get_last_status();
  ASSERT_NE(members[1], 0u) << korvex_hw_get_last_status();
  const korvex_hw_handle scope = korvex_hw_devicelist_create_and_open_combined_device(members, 2);
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope);
  ASSERT_EQ(channels, 8u);

  constexpr uint16_t kMasterChannel = 4;
  constexpr uint64_t kLength = 200;
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
  korvex_hw_oscilloscope_set_resolution(scope, 12);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_set_sample_rate(scope, c.rate), c.rate);
  ASSERT_EQ(korvex_hw_oscilloscope_set_record_length(scope, kLength), kLength);
  korvex_hw_oscilloscope_set_pre_sample_ratio(scope, 0);
  korvex_hw_oscilloscope_trigger_set_timeout(scope, -1);
  for (uint16_t ch = 0; ch < channels; ++ch) korvex_hw_oscilloscope_channel_set_enabled(scope, ch, ch % 4 == 0);
  korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, kMasterChannel, true);
  korvex_hw_oscilloscope_channel_trigger_set_kind(scope, kMasterChannel, KORVEX_HW_TRIGGER_KIND_RISING);
  holdBlock(kTriggerQv4Path, 0x01);  // its channel 1
  holdBlock(kLinkedQv4Path, 0x10);   // the cable
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
  ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));

  std::vector<uint16_t> slave(kLength), master(kLength);
  std::vector<void*> buffers(channels, nullptr);
  buffers[0] = slave.data();
  buffers[kMasterChannel] = master.data();
  ASSERT_EQ(korvex_hw_oscilloscope_get_data_raw(scope, buffers.data(), channels, 0, kLength), kLength)
      << korvex_hw_get_last_status();
  EXPECT_EQ(recordOffset(master.front(), slave.front()), c.offset);
  korvex_hw_object_close(scope);
}

// A QV4 reference moves a QV4 member by -9 samples at every rate; the link's
// own delay is -10 samples at 50 MHz, in proportion below.
INSTANTIATE_TEST_SUITE_P(Rates, CabledQv4Pair,
                         ::testing::Values(Qv4PairCase{1e6, -9}, Qv4PairCase{25e6, -14}, Qv4PairCase{50e6, -19}));

}  // namespace
}  // namespace korvex::hw::usb_testing
