// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated QV5 plugged, listed and driven through the public header: one
// block measured, then a sine generated with the test calibration.
#include <gtest/gtest.h>

#include <map>

#include "drivers/tests/fx2_scope_public_fixture.h"
#include "drivers/tests/qv5_generator_fixture.h"
#include "libkorvex-hw.h"
#include "usb/info_block.h"

namespace korvex::hw::usb_testing {
namespace {

constexpr const char* kQv5Path = "3-1";

// Command blocks received since first.
std::vector<Bytes> commandsFrom(uint64_t first) {
  std::vector<Bytes> blocks;
  for (uint64_t i = first; i < korvex_usb_sim_controller_command_count(kQv5Path); ++i) {
    // The first call, without a buffer, returns the length that sizes the block; the second fills
    // it.
    Bytes block(korvex_usb_sim_controller_command_get(kQv5Path, i, nullptr, 0));
    korvex_usb_sim_controller_command_get(kQv5Path, i, block.data(), static_cast<uint32_t>(block.size()));
    blocks.push_back(block);
  }
  return blocks;
}

// Payloads of the I2C writes to a bus.
std::vector<Bytes> i2cWritesTo(const std::vector<Bytes>& blocks, uint8_t bus) {
  std::vector<Bytes> writes;
  // A matching block has code 0x20, the address in the low seven bits of byte 2 and bits 1 and 2
  // of byte 3 clear. The payload follows six header bytes, and a block without payload is passed
  // over.
  for (const Bytes& block : blocks)
    if (block.size() > 6 && block[0] == 0x20 && (block[2] & 0x7F) == bus && (block[3] & 0x06) == 0)
      writes.emplace_back(block.begin() + 6, block.end());
  return writes;
}

class Qv5PublicTest : public Fx2ScopePublicTest {
 protected:
  void SetUp() override {
    Fx2ScopePublicTest::SetUp();
    // The packed image is kept in placeholders because the descriptor installed next is taken from
    // that stored element.
    placeholders.push_back(packImage(std::vector<uint8_t>(64, 0x5A)));
    installImage(kImageQV5Fpga, placeholders.back().descriptor());
  }
  void TearDown() override {
    // The base class is torn down while the image is still installed; the image goes last.
    Fx2ScopePublicTest::TearDown();
    removeImage(kImageQV5Fpga);
  }
};

TEST_F(Qv5PublicTest, PluggedQv5MeasuresAndGenerates) {
  // The info block has to be in the simulated memory before the board is plugged in, as the serial
  // number and the calibration come from it.
  prepare(kQv5Path, storedInfoBlock(qv5GeneratorTree()), kInfoBlockAddress);
  korvex_usb_sim_controller_qv5_board(kQv5Path);
  plug(kQv5Path, kUsbQv5);
  start(1);
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(31337);
  ASSERT_NE(item, 0u);
  EXPECT_EQ(korvex_hw_devicelistitem_get_product_id(item), 22u);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  ASSERT_NE(generator, 0u) << korvex_hw_get_last_status();

  // One block of two samples on the first channel, triggered at ring sample 0.
  korvex_hw_oscilloscope_set_resolution(scope, 12);
  korvex_hw_oscilloscope_channel_set_enabled(scope, 1, false);
  const uint8_t address[4] = {0xF9, 0x03, 0, 0};
  korvex_usb_sim_controller_register_queue(kQv5Path, 2, address, 4);
  std::vector<uint8_t> ring;
  for (uint16_t word : {0x8000, 0xFFF0}) putLe(ring, ring.size(), word, 2);
  measure(scope, kQv5Path, ring, {0, 1});

  // Both marks are taken after the measurement, so the oscilloscope's commands stay out of the
  // checks below.
  const uint64_t before = korvex_usb_sim_controller_command_count(kQv5Path);
  // A read of zero bytes returns how much has been written so far, which is where the next table
  // will begin.
  const uint64_t uploadedBefore =
      korvex_usb_sim_controller_read(kQv5Path, KORVEX_USB_SIM_SPACE_WAVEFORM, 0, nullptr, 0);
  korvex_hw_generator_set_signal_type(generator, KORVEX_HW_SIGNALTYPE_SINE);
  korvex_hw_generator_set_amplitude_auto_ranging(generator, true);
  EXPECT_DOUBLE_EQ(korvex_hw_generator_set_frequency(generator, 1000), 1000);
  EXPECT_DOUBLE_EQ(korvex_hw_generator_set_amplitude(generator, 2), 2);
  EXPECT_DOUBLE_EQ(korvex_hw_generator_set_offset(generator, 0.5), 0.5);
  ASSERT_TRUE(korvex_hw_generator_set_output_enable(generator, true)) << korvex_hw_get_last_status();
  ASSERT_TRUE(korvex_hw_generator_start(generator)) << korvex_hw_get_last_status();

  const std::vector<Bytes> blocks = commandsFrom(before);
  std::map<uint8_t, int32_t> dac;
  // The 12-bit value sits in the upper bits of a word sent high byte first. A later write to the
  // same output replaces the earlier one, so the map ends with the final values.
  for (const Bytes& w : i2cWritesTo(blocks, 0x1F)) dac[w[0]] = (w[1] << 8 | w[2]) >> 4;
  EXPECT_EQ(dac[0], 2123);  // 0.5 V between the 0 V and 1 V points
  // 2/12 of the 12-bit span of 4096 is 682.7, rounded to 683.
  EXPECT_EQ(dac[1], 683);   // 2 V in the 12 V range
  EXPECT_EQ(dac[2], 2048);
  EXPECT_EQ(dac[3], 2381);
  std::vector<Bytes> relays = i2cWritesTo(blocks, 0x20);
  ASSERT_GE(relays.size(), 5u);
  EXPECT_EQ(relays[0], (Bytes{2, 4}));
  // The last four writes go to register 3 in a fixed order: 6, 4 and 0 clear one bit after the
  // other before 128 is set.
  EXPECT_EQ(std::vector<Bytes>(relays.end() - 4, relays.end()), (std::vector<Bytes>{{3, 6}, {3, 4}, {3, 0}, {3, 128}}));
  const std::vector<Bytes> clock = i2cWritesTo(blocks, 0x70);
  ASSERT_FALSE(clock.empty());
  // The last four transfers are the final clock setting, and its first one is the 23-byte block
  // whose zero bytes mean the undivided clock.
  EXPECT_EQ(clock[clock.size() - 4].size(), 23u);
  EXPECT_EQ(Bytes(clock[clock.size() - 4].begin() + 8, clock[clock.size() - 4].begin() + 15), Bytes(7, 0));
  // 240000 samples of one period from the rising zero crossing.
  std::vector<uint8_t> table(480000);
  // The returned total equals the old mark plus 480000, so all these settings together led to one
  // upload and not to one for each call.
  ASSERT_EQ(korvex_usb_sim_controller_read(kQv5Path, KORVEX_USB_SIM_SPACE_WAVEFORM, uploadedBefore, table.data(),
                                           table.size()),
            uploadedBefore + table.size());
  EXPECT_EQ(table[0] | table[1] << 8, 32768);
  // Byte 120000 is sample 60000, a quarter of the period, where the sine peaks at 65535 less its
  // two cleared low bits.
  EXPECT_EQ(table[120000] | table[120001] << 8, 65532);

  korvex_hw_object_close(generator);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(item);
  ASSERT_EQ(korvex_usb_sim_unplug(kQv5Path), 0);
  // The list follows the unplugging with a delay, so the check repeats until it is empty.
  EXPECT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 0; }));
}

TEST_F(Qv5PublicTest, TooOldFirmwareOpensWithInvalidFirmware) {
  ASSERT_EQ(korvex_usb_sim_controller_attach(kQv5Path, KORVEX_USB_SIM_CONTROLLER_FX2, 2, 2, 30, 0), 0);
  const Bytes block = storedInfoBlock(qv5GeneratorTree());
  // The info block is the same as in the test above, so the refusal comes from the attached
  // controller and not from the stored data.
  korvex_usb_sim_controller_write(kQv5Path, KORVEX_USB_SIM_SPACE_EEPROM, kInfoBlockAddress, block.data(), block.size());
  korvex_usb_sim_controller_qv5_board(kQv5Path);
  plug(kQv5Path, kUsbQv5);
  start(1);
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_index(0);
  ASSERT_NE(item, 0u);
  // The returned number is of no interest; the call is made for the status it leaves behind.
  korvex_hw_devicelistitem_get_serial_number(item);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_INVALID_FIRMWARE);
  EXPECT_EQ(korvex_hw_devicelistitem_open_oscilloscope(item), 0u);
  EXPECT_EQ(korvex_hw_devicelistitem_open_generator(item), 0u);
  korvex_hw_object_close(item);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
