// SPDX-License-Identifier: GPL-3.0-or-later
// The library started over a simulated bus with FX2 oscilloscopes plugged,
// driven through its public header.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/tests/eventually.h"
#include "drivers/tests/fx2_scope_fixture.h"
#include "drivers/tests/pd3_info_tree.h"
#include "drivers/tests/qv4_eeprom_tree.h"
#include "libkorvex-hw.h"

namespace korvex::hw::usb_testing {

inline constexpr const char* kQv4Path = "2-1";
inline constexpr const char* kPd3Path = "2-2";

// Returns the shortest name of a list item, using a 64-byte buffer that starts zeroed, so it
// yields an empty string if nothing is written.
inline std::string nameOf(korvex_hw_handle item) {
  char buffer[64] = {};
  korvex_hw_devicelistitem_get_name_shortest(item, buffer, sizeof buffer);
  return buffer;
}

class Fx2ScopePublicTest : public ::testing::Test {
 protected:
  static constexpr const char* kImages[] = {kImageQV4FpgaInternalClock, kImagePD3Fpga, kImageQV3FpgaStart,
                                            kImageQV3Fpga12, kImageKX450Fpga};

  void SetUp() override {
    korvex_usb_sim_reset();
    previousSleep = setHardwareSleep(&recordSleep);
    for (const char* name : kImages) {
      // The contents are arbitrary bytes; the packed images are kept in a member until TearDown
      // has removed their names.
      placeholders.push_back(packImage(std::vector<uint8_t>(64, 0x11)));
      installImage(name, placeholders.back().descriptor());
    }
  }

  void TearDown() override {
    while (korvex_hw_is_initialized()) korvex_hw_fini();
    // The library is shut down before this, so the bus, the images and the sleep hook are not
    // taken away while it still runs.
    korvex_usb_sim_reset();
    for (const char* name : kImages) removeImage(name);
    setHardwareSleep(previousSleep);
  }

  // Attaches a controller and fills its EEPROM before the instrument is plugged, so the contents
  // are there when the library reads them. A failed ASSERT leaves only this helper; the calling
  // test goes on.
  void prepare(const char* path, const std::vector<uint8_t>& eeprom, uint32_t address) {
    ASSERT_EQ(korvex_usb_sim_controller_attach(path, KORVEX_USB_SIM_CONTROLLER_FX2, 2, 2, 39, 0), 0);
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_EEPROM, address, eeprom.data(), eeprom.size());
  }

  void plug(const char* path, uint16_t product) {
    const korvex_usb_sim_device device = simInstrument(path, product);
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  }

  // Initialises the library with the prepared instruments plugged; the item of each.
  void start(uint32_t expected) {
    korvex_hw_init();
    ASSERT_TRUE(korvex_hw_is_initialized());
    korvex_hw_devicelist_update();
    // Listing happens in the background, so the count is polled; more items than expected also end
    // the wait.
    ASSERT_TRUE(eventually([&] { return korvex_hw_devicelist_get_count() >= expected; }))
        << korvex_hw_devicelist_get_count();
  }

  // Returns an open handle that the caller must close, or 0 when no item has the name. Handles of
  // items passed over are closed here.
  korvex_hw_handle itemNamed(const std::string& name) {
    for (uint32_t i = 0; i < korvex_hw_devicelist_get_count(); ++i) {
      const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_index(i);
      if (nameOf(item) == name) return item;
      korvex_hw_object_close(item);
    }
    return 0;
  }

  // One block with a rising edge on channel 1; the ring holds the record
  // from address 0.
  void measure(korvex_hw_handle scope, const char* path, const std::vector<uint8_t>& ring,
               const std::vector<float>& expected) {
    // The simulated answers have to be in place before start, because the acquisition reads them
    // once it runs.
    const uint8_t events[] = {6, 4};
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_START_EVENTS, 0, events, sizeof events);
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_RING(0), 0, ring.data(), ring.size());
    korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
    korvex_hw_oscilloscope_set_record_length(scope, expected.size());
    korvex_hw_oscilloscope_set_sample_rate(scope, 1e6);
    // Without pre-samples the record begins at the trigger, so the first ring word is compared
    // with expected[0].
    korvex_hw_oscilloscope_set_pre_sample_ratio(scope, 0);
    korvex_hw_oscilloscope_channel_set_enabled(scope, 0, true);
    korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, 0, true);
    korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, KORVEX_HW_TRIGGER_KIND_RISING);
    korvex_hw_oscilloscope_channel_trigger_set_level(scope, 0, 0, 0.5);
    korvex_hw_oscilloscope_trigger_set_timeout(scope, -1);
    ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
    ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
    const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope);
    // The filler -99 matches none of the expected values, so a sample that was not written shows
    // up.
    std::vector<float> samples(expected.size(), -99);
    // One entry per channel; those left null ask for no data, and only channel 1 gets a buffer.
    std::vector<float*> buffers(channels, nullptr);
    buffers[0] = samples.data();
    ASSERT_EQ(korvex_hw_oscilloscope_get_data(scope, buffers.data(), channels, 0, expected.size()), expected.size());
    const double range = korvex_hw_oscilloscope_channel_get_range(scope, 0);
    // Expected values are fractions of the range. The tolerance of 0.002 just covers one step of a
    // 10-bit code, about 1/512 of the range.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(samples[i], expected[i] * range, 0.002 * range) << i;
  }

  // A QV4 and a PD3 plugged and listed, each a closed item handle's worth.
  void plugQv4AndPd3() {
    // Both instruments are prepared before either is plugged, and start(2) returns once both are
    // listed.
    prepare(kQv4Path, storedQv4Root(standardChunks()), 9);
    korvex_usb_sim_controller_download_register(kQv4Path, 12, 0x5A);
    prepare(kPd3Path, storedInfoBlock(newerTree()), 9);
    korvex_usb_sim_controller_i2c_device(kPd3Path, 0x20, 8, 1);  // the front end's port expander
    plug(kQv4Path, kUsbQv4);
    plug(kPd3Path, 65);
    start(2);
  }

  // The hook in force before SetUp, put back by TearDown.
  HardwareSleep previousSleep = nullptr;
  std::vector<PackedImage> placeholders;
};

}  // namespace korvex::hw::usb_testing
