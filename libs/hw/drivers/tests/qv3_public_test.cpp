// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated QV3 instruments found, opened and measured through the library's
// public header.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "drivers/tests/fx2_scope_public_fixture.h"
#include "drivers/tests/qv3_eeprom_image.h"

namespace korvex::hw::usb_testing {
namespace {

// A placeholder FX2 firmware: three bytes at address 0.
const char kFirmwareText[] = ":0300000002000AF1\n:00000001FF\n";

class Qv3PublicTest : public Fx2ScopePublicTest {
 protected:
  void SetUp() override {
    Fx2ScopePublicTest::SetUp();
    firmware = packImage(std::vector<uint8_t>(kFirmwareText, kFirmwareText + sizeof kFirmwareText - 1));
    installImage(kImageQV3Firmware, firmware.descriptor());
  }
  void TearDown() override {
    Fx2ScopePublicTest::TearDown();
    removeImage(kImageQV3Firmware);
  }

  std::string shortNameOf(korvex_hw_handle item) {
    char buffer[64] = {};
    korvex_hw_devicelistitem_get_name_short(item, buffer, sizeof buffer);
    return buffer;
  }

  PackedImage firmware;
};

TEST_F(Qv3PublicTest, VariantsAreListedUnderTheirEepromNames) {
  struct Case {
    const char* path;
    uint8_t variant;
    uint32_t serial;
    float rate;
    const char* shortest;
    const char* shortName;
    bool generator;
  };
  const Case cases[] = {
      {"4-1", 0, 13240, 50e6F, "LMS5000", "LMS5000", false},
      {"4-2", 9, 100, 50e6F, "ZRM5000", "ZRM5000", true},
      {"4-3", 8, 101, 100e6F, "QV3", "QV3-100", true},
  };
  for (const Case& c : cases) {
    prepare(c.path, variantImage(c.variant, c.serial, c.rate), 0);
    plug(c.path, kUsbQv3);
  }
  start(std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const korvex_hw_handle item = itemNamed(c.shortest);
    ASSERT_NE(item, 0u);
    EXPECT_EQ(shortNameOf(item), c.shortName);
    EXPECT_EQ(korvex_hw_devicelistitem_get_serial_number(item), c.serial);
    EXPECT_EQ(korvex_hw_devicelistitem_get_product_id(item), 13u);
    const uint32_t types = korvex_hw_devicelistitem_get_types(item);
    EXPECT_NE(types & KORVEX_HW_DEVICETYPE_OSCILLOSCOPE, 0u);
    EXPECT_EQ((types & KORVEX_HW_DEVICETYPE_GENERATOR) != 0, c.generator);
    korvex_hw_object_close(item);
  }
}

TEST_F(Qv3PublicTest, AControllerWithoutFirmwareIsListedOnceItRunsIt) {
  const korvex_usb_sim_device bare = simInstrument("4-4", kUsbQv3);
  ASSERT_EQ(korvex_usb_sim_plug(&bare), 0);
  korvex_hw_init();
  // The update waits for the controller to come back running its firmware.
  std::thread update(korvex_hw_devicelist_update);
  const bool loaded = eventually([] {
    uint8_t memory[3] = {};
    return korvex_usb_sim_memory("4-4", 0, memory, 3) == 3 && memory[2] == 0x0A;
  });
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 0u);
  ASSERT_EQ(korvex_usb_sim_unplug("4-4"), 0);
  prepare("4-4", qv3Image(), 0);
  plug("4-4", kUsbQv3);
  update.join();
  ASSERT_TRUE(loaded);
  ASSERT_EQ(korvex_hw_devicelist_get_count(), 1u);
  const korvex_hw_handle item = itemNamed("QV3");
  ASSERT_NE(item, 0u);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  EXPECT_NE(scope, 0u) << korvex_hw_get_last_status();
  korvex_hw_object_close(scope);
  korvex_hw_object_close(item);
}

TEST_F(Qv3PublicTest, CreationFailuresShowAsOpenStatuses) {
  struct Case {
    const char* path;
    std::array<uint16_t, 4> firmware;
    uint32_t refusedCommand;  // 0: none
    int32_t status;
  };
  const Case cases[] = {{"5-1", {2, 2, 30, 0}, 0, KORVEX_HW_STATUS_INVALID_FIRMWARE},
                        {"5-2", {2, 2, 39, 0}, 0x01, KORVEX_HW_STATUS_INVALID_EEPROM},
                        {"5-3", {2, 2, 39, 0}, 0x31, -10005}};
  for (const Case& c : cases) {
    ASSERT_EQ(korvex_usb_sim_controller_attach(c.path, KORVEX_USB_SIM_CONTROLLER_FX2, c.firmware[0], c.firmware[1],
                                               c.firmware[2], c.firmware[3]),
              0);
    const std::vector<uint8_t> eeprom = qv3Image();
    korvex_usb_sim_controller_write(c.path, KORVEX_USB_SIM_SPACE_EEPROM, 0, eeprom.data(), eeprom.size());
    if (c.refusedCommand != 0) korvex_usb_sim_controller_fail(c.path, c.refusedCommand, 1, 1000);
    plug(c.path, kUsbQv3);
  }
  start(std::size(cases));
  std::vector<int32_t> statuses;
  for (uint32_t i = 0; i < korvex_hw_devicelist_get_count(); ++i) {
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_index(i);
    korvex_hw_devicelistitem_get_serial_number(item);
    statuses.push_back(korvex_hw_get_last_status());
    korvex_hw_object_close(item);
  }
  std::vector<int32_t> expected;
  for (const Case& c : cases) expected.push_back(c.status);
  std::sort(statuses.begin(), statuses.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(statuses, expected);
}

TEST_F(Qv3PublicTest, OscilloscopeMeasuresAndGeneratorPlaysASine) {
  prepare("6-1", qv3Image(), 0);
  plug("6-1", kUsbQv3);
  start(1);
  const korvex_hw_handle item = itemNamed("QV3");
  ASSERT_NE(item, 0u);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  const uint8_t events[] = {6, 4};
  korvex_usb_sim_controller_write("6-1", KORVEX_USB_SIM_SPACE_START_EVENTS, 0, events, sizeof events);
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
  korvex_hw_oscilloscope_set_record_length(scope, 4);
  korvex_hw_oscilloscope_set_sample_rate(scope, 1e6);
  korvex_hw_oscilloscope_trigger_set_timeout(scope, -1);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
  ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
  std::vector<float> samples(4);
  std::vector<float*> buffers(korvex_hw_oscilloscope_get_channel_count(scope), nullptr);
  buffers[0] = samples.data();
  EXPECT_EQ(korvex_hw_oscilloscope_get_data(scope, buffers.data(), buffers.size(), 0, 4), 4u);

  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  ASSERT_NE(generator, 0u) << korvex_hw_get_last_status();
  const uint64_t before = korvex_usb_sim_controller_command_count("6-1");
  korvex_hw_generator_set_signal_type(generator, KORVEX_HW_SIGNALTYPE_SINE);
  korvex_hw_generator_set_frequency(generator, 1000);
  korvex_hw_generator_set_amplitude_range(generator, 1.2);
  korvex_hw_generator_set_amplitude(generator, 1);
  EXPECT_TRUE(korvex_hw_generator_set_output_enable(generator, true)) << korvex_hw_get_last_status();
  EXPECT_TRUE(korvex_hw_generator_start(generator)) << korvex_hw_get_last_status();
  std::vector<std::vector<uint8_t>> blocks;
  for (uint64_t i = before; i < korvex_usb_sim_controller_command_count("6-1"); ++i) {
    std::vector<uint8_t> block(korvex_usb_sim_controller_command_get("6-1", i, nullptr, 0));
    korvex_usb_sim_controller_command_get("6-1", i, block.data(), static_cast<uint32_t>(block.size()));
    blocks.push_back(block);
  }
  const auto has = [&](const std::vector<uint8_t>& wanted) {
    return std::find(blocks.begin(), blocks.end(), wanted) != blocks.end();
  };
  EXPECT_TRUE(has({0xF5, 1}));
  // 1 V in the 1.2 V range, relay pattern 6; the sine's memory; running continuously.
  EXPECT_TRUE(has({0xF4, 2, 0, 7}));
  EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [](const auto& b) { return b[0] == 0x09; }));
  EXPECT_TRUE(has({0x12, 0, 48, 1, 0xD7}));
  EXPECT_NEAR(korvex_hw_generator_get_amplitude_range(generator), 1.2, 1e-6);
  for (korvex_hw_handle handle : {generator, scope, item}) korvex_hw_object_close(handle);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
