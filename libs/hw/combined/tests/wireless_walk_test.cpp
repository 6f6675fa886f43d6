// SPDX-License-Identifier: GPL-3.0-or-later
// Two simulated QV5 instruments with wireless trigger modules, combined on
// request through the library's public header, measuring a block and a stream
// and answering the wireless services.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combined/tests/open_by_serial.h"
#include "drivers/tests/fx2_scope_public_fixture.h"
#include "drivers/tests/qv5_generator_fixture.h"
#include "libkorvex-hw.h"
#include "hardware/hardware_sleep.h"
#include "usb/info_block.h"

namespace korvex::hw::usb_testing {
namespace {

// Simulator paths of the two instruments. The tests give kFirst serial 20000 and kSecond serial
// 10000, so kSecond becomes the master although it is plugged and listed second.
constexpr const char* kFirst = "5-1";
constexpr const char* kSecond = "5-2";
// This service takes a 4-byte serial as input and answers an 8-byte double; the one after it takes
// no input and answers a single byte.
constexpr uint32_t kIoSignalStrength = 0x1080001;
constexpr uint32_t kIoClockSynchronized = 0x1080002;

// QV5 instruments: their FX2 controllers carry the I2C write-read that the
// module link needs.
class WirelessWalk : public Fx2ScopePublicTest {
 protected:
  // The FPGA image has to be installed before a test plugs an instrument, so it happens here,
  // after the base fixture is up. Its content is only filler: 64 bytes of 0x5A.
  void SetUp() override {
    Fx2ScopePublicTest::SetUp();
    placeholders.push_back(packImage(std::vector<uint8_t>(64, 0x5A)));
    installImage(kImageQV5Fpga, placeholders.back().descriptor());
  }
  void TearDown() override {
    // Handles are closed in the order they were stored, while the base fixture is still up: the
    // instruments first, then the combined device if one was opened.
    for (const korvex_hw_handle handle : handles) korvex_hw_object_close(handle);
    Fx2ScopePublicTest::TearDown();
    removeImage(kImageQV5Fpga);
  }
  // Everything the instrument shows when it is opened is laid down before the final plug: its info
  // block, its board and its module. The script line sets FPGA register 10 to 0 ticks with status
  // 2, which WirelessTriggerModule::isTriggerTimingValid accepts for every PHY.
  void plugQv5(const char* path, uint32_t serial) {
    Qv5TreeParts parts;
    parts.identity = qv5Identity(serial);
    parts.root.push_back(riffList("EGEN", qv5GeneratorChunks()));
    prepare(path, storedInfoBlock(qv5Tree(parts)), kInfoBlockAddress);
    korvex_usb_sim_controller_qv5_board(path);
    korvex_usb_sim_controller_wireless_module(path, 1);
    korvex_usb_sim_controller_wireless_script(path, 10, 0, 2);
    plug(path, kUsbQv5);
  }
  // The next start of the instrument triggers and completes at once.
  static void completeStart(const char* path) {
    // What is queued here serves one start, so a test calls this for each instrument ahead of
    // korvex_hw_oscilloscope_start.
    const uint8_t events[] = {6, 4};
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_START_EVENTS, 0, events, sizeof events);
    const uint8_t address[4] = {0xF9, 0x03, 0, 0};
    korvex_usb_sim_controller_register_queue(path, 2, address, 4);
    const std::vector<uint8_t> ring(64, 0x80);
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_RING(0), 0, ring.data(), ring.size());
  }
  // Shared by both modes so that one combined handle can go from block to stream. A block records
  // just 2 samples, which is the size of the buffers the block test reads into; a stream takes
  // 65536.
  void configure(korvex_hw_handle scope, uint32_t mode) {
    korvex_hw_oscilloscope_set_measure_mode(scope, mode);
    korvex_hw_oscilloscope_set_record_length(scope, mode == KORVEX_HW_MEASURE_MODE_STREAM ? 65536 : 2);
    korvex_hw_oscilloscope_set_sample_rate(scope, 1e6);
    korvex_hw_oscilloscope_set_pre_sample_ratio(scope, 0);
    korvex_hw_oscilloscope_trigger_set_timeout(scope, 0);
    const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope);
    for (uint16_t ch = 0; ch < channels; ++ch) korvex_hw_oscilloscope_channel_set_enabled(scope, ch, true);
  }

  std::vector<korvex_hw_handle> handles;
};

// Runs the service requests first, then a block, then a stream, all on the same combined handle,
// so the counts and registers checked late in the test include what the earlier steps did.
TEST_F(WirelessWalk, TwoInstrumentsCombineMeasureAndReport) {
  plugQv5(kFirst, 20000);
  plugQv5(kSecond, 10000);
  start(2);
  korvex_hw_handle members[2] = {openOscilloscopeBySerial(20000), openOscilloscopeBySerial(10000)};
  // Stored before the assertions, because a failing ASSERT returns at once and TearDown closes
  // only what is in the vector.
  handles.assign(members, members + 2);
  ASSERT_NE(members[0], 0u);
  ASSERT_NE(members[1], 0u);
  EXPECT_TRUE(korvex_hw_device_has_wireless_trigger_module(members[0]));

  const korvex_hw_handle scope = korvex_hw_devicelist_create_and_open_combined_device(members, 2);
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  handles.push_back(scope);
  EXPECT_EQ(korvex_hw_oscilloscope_get_channel_count(scope), 4u);

  // Signal strength of the slave, NaN for the master (the lower serial).
  korvex_usb_sim_controller_wireless_script(kFirst, 15, 1, 0);
  // The script gives the slave's FPGA type code 1, which moduleTypeOfCode maps to module type 1,
  // the 868 MHz band that the frequency check further down expects.
  double strength = 0;
  // In and out: the room for the answer going in, so it has to be 8 for the double.
  uint32_t size = 8;
  uint32_t serial = 10000;
  ASSERT_TRUE(korvex_hw_object_io(scope, kIoSignalStrength, &serial, 4, &strength, &size));
  EXPECT_TRUE(std::isnan(strength));
  serial = 20000;
  ASSERT_TRUE(korvex_hw_object_io(scope, kIoSignalStrength, &serial, 4, &strength, &size));
  EXPECT_EQ(strength, 0.0);
  // A serial that belongs to neither member must be refused, not answered with NaN as the master
  // is.
  serial = 30000;
  EXPECT_FALSE(korvex_hw_object_io(scope, kIoSignalStrength, &serial, 4, &strength, &size));
  struct BadCall {
    uint32_t code;
    const void* input;
    uint32_t inputSize;
    void* output;
    uint32_t outputSize;
  };
  // Malformed calls: a null input with a length, a 3-byte serial, an output too short for a
  // double, a null output, an input for the request that takes none, and 8 bytes of output where 1
  // is due.
  for (const BadCall c : {BadCall{kIoSignalStrength, nullptr, 4, &strength, 8},
                          {kIoSignalStrength, &serial, 3, &strength, 8},
                          {kIoSignalStrength, &serial, 4, &strength, 4},
                          {kIoSignalStrength, &serial, 4, nullptr, 8},
                          {kIoClockSynchronized, &serial, 4, &strength, 1},
                          {kIoClockSynchronized, nullptr, 0, &strength, 8}}) {
    // A fresh copy for each case, since the call takes the size through a non-const pointer.
    uint32_t outputSize = c.outputSize;
    EXPECT_FALSE(korvex_hw_object_io(scope, c.code, c.input, c.inputSize, c.output, &outputSize));
    const int32_t status = korvex_hw_get_last_status();
    EXPECT_TRUE(status == KORVEX_HW_STATUS_INVALID_VALUE || status == KORVEX_HW_STATUS_UNSUCCESSFUL) << status;
  }
  // Starts at 9 so that a call which succeeds without writing the byte fails the check for 0 or 1.
  uint8_t synchronised = 9;
  size = 1;
  ASSERT_TRUE(korvex_hw_object_io(scope, kIoClockSynchronized, nullptr, 0, &synchronised, &size));
  EXPECT_LE(synchronised, 1);

  // A block with the radio set up on both modules; the trigger watchdog
  // waits in real time.
  setHardwareSleep(nullptr);
  // Both members need a prepared start, since the combined start runs both.
  completeStart(kFirst);
  completeStart(kSecond);
  configure(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
  for (const char* path : {kFirst, kSecond}) {
    // Register 1 is the frequency; 869500000 Hz is channel 3 of module type 1. Register 2 below is
    // the radio address, which carries the serial number of the combined device.
    EXPECT_EQ(korvex_usb_sim_controller_wireless_register(path, 0x36, 1), 869500000u) << path;
    EXPECT_EQ(korvex_usb_sim_controller_wireless_register(path, 0x37, 2), korvex_hw_device_get_serial_number(scope))
        << path;
  }
  // Register 5 of the main MCU holds the master flag. The next check reads register 9 of the radio
  // MCU, where setLinkRole writes 3 for a slave and 0 for a master.
  EXPECT_EQ(korvex_usb_sim_controller_wireless_register(kSecond, 0x36, 5), 1u) << "the master";
  EXPECT_EQ(korvex_usb_sim_controller_wireless_register(kFirst, 0x37, 9), 3u) << "a slave";
  EXPECT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
  std::vector<float> a(2), b(2);
  // Only channels 0 and 2 are fetched; the null entries leave out the other two.
  float* buffers[4] = {a.data(), nullptr, b.data(), nullptr};
  EXPECT_EQ(korvex_hw_oscilloscope_get_data(scope, buffers, 4, 0, 2), 2u) << korvex_hw_get_last_status();

  // A stream: the master's module gets the start command.
  configure(scope, KORVEX_HW_MEASURE_MODE_STREAM);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
  // Register 4 is the start command. Transfers add up over the test, so a total of 1 covers the
  // block start as well.
  EXPECT_EQ(korvex_usb_sim_controller_wireless_transfers(kSecond, 0x36, 4), 1u);
  EXPECT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
  EXPECT_TRUE(korvex_hw_oscilloscope_stop(scope));
}

TEST_F(WirelessWalk, AMissingModuleIsNamed) {
  plugQv5(kFirst, 20000);
  plugQv5(kSecond, 10000);
  start(2);
  korvex_hw_handle members[2] = {openOscilloscopeBySerial(20000), openOscilloscopeBySerial(10000)};
  handles.assign(members, members + 2);
  // One failing transfer to the main MCU is enough: probeWirelessTriggerModule reads that address
  // first and reports the module absent when the read throws.
  korvex_usb_sim_controller_i2c_fail(kSecond, 0x36, 1, 1);
  EXPECT_EQ(korvex_hw_devicelist_create_and_open_combined_device(members, 2), 0u);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_WIRELESSTRIGGERMODULENOTCONNECTED);
  // Mixed bands.
  korvex_usb_sim_controller_wireless_script(kSecond, 15, 3, 0);
  // The same members are tried again, now with type code 3 on the second module, which is type 0
  // (433 MHz). The different status shows that the earlier failure is spent.
  EXPECT_EQ(korvex_hw_devicelist_create_and_open_combined_device(members, 2), 0u);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_WIRELESSTRIGGER_INVALID_MODULE_CONFIGURATION);
}

// The modules share one air: a link-sync command links every module tuned
// like the sender, a latch strobe latches every module's count.
TEST_F(WirelessWalk, ModulesShareOneAir) {
  plugQv5(kFirst, 20000);
  plugQv5(kSecond, 10000);
  start(2);
  const korvex_hw_handle first = openOscilloscopeBySerial(20000);
  const korvex_hw_handle second = openOscilloscopeBySerial(10000);
  handles = {first, second};
  // Builds the same six bytes as wireless::writeValue, value in little-endian order: 77 goes out
  // as 4D 00 00 00. The request goes straight to the instrument, past the register cache of
  // WirelessTriggerModule.
  auto write = [](korvex_hw_handle scope, uint8_t address, uint8_t reg, uint32_t value) {
    const uint8_t request[6] = {address,
                                reg,
                                static_cast<uint8_t>(value),
                                static_cast<uint8_t>(value >> 8),
                                static_cast<uint8_t>(value >> 16),
                                static_cast<uint8_t>(value >> 24)};
    return korvex_hw_object_io(scope, 0x4000A, request, 6, nullptr, nullptr);
  };
  auto read = [](korvex_hw_handle scope, uint8_t address, uint8_t reg, uint32_t size) {
    const uint8_t request[2] = {address, reg};
    // Five bytes is the longest answer the lambda can take, so size must not exceed 5.
    uint8_t answer[5] = {};
    uint32_t answered = size;
    EXPECT_TRUE(korvex_hw_object_io(scope, 0x4000C, request, 2, answer, &answered));
    uint64_t value = 0;
    // Widened to 64 bits before the shift, because a fifth byte is shifted by 32.
    for (uint32_t i = 0; i < size; ++i) value |= uint64_t{answer[i]} << (8 * i);
    return value;
  };
  // Frequency and address must both match for a link, so both modules get the same pair.
  for (const korvex_hw_handle scope : {first, second}) {
    ASSERT_TRUE(write(scope, 0x36, 1, 868100000));
    ASSERT_TRUE(write(scope, 0x36, 2, 77));
  }
  EXPECT_EQ(read(second, 0x36, 1, 4), 868100000u);
  ASSERT_TRUE(write(first, 0x36, 10, 1));
  EXPECT_EQ(read(second, 0x38, 4, 1), 1u);
  ASSERT_TRUE(write(second, 0x36, 2, 78));  // tuned apart
  // Clears the link status left by the first command; otherwise the old 1 would still be read
  // after the second.
  korvex_usb_sim_controller_wireless_script(kSecond, 4, 0, 0);
  ASSERT_TRUE(write(first, 0x36, 10, 1));
  EXPECT_EQ(read(second, 0x38, 4, 1), 0u);

  korvex_usb_sim_controller_wireless_script(kSecond, 0, 16369123, 0);
  // The strobe goes through the first module's radio MCU and still reaches the second, whose
  // address is 78 against 77: latching does not depend on the tuning.
  ASSERT_TRUE(write(first, 0x37, 11, 1));
  EXPECT_EQ(read(second, 0x38, 4, 1), 2u);
  EXPECT_EQ(read(second, 0x38, 0, 4), 16369123u);
  // Two link-sync commands were sent; the strobe went to another address and register and is not
  // counted.
  EXPECT_EQ(korvex_usb_sim_controller_wireless_transfers(kFirst, 0x36, 10), 2u);

  korvex_usb_sim_controller_i2c_fail(kFirst, 0x37, 1, 1);
  // The injected failure hits this write only, and the identical write after it goes through.
  EXPECT_FALSE(write(first, 0x37, 9, 3));
  EXPECT_TRUE(write(first, 0x37, 9, 3));
}

}  // namespace
}  // namespace korvex::hw::usb_testing
