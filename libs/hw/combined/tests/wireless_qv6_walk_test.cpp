// SPDX-License-Identifier: GPL-3.0-or-later
// Two simulated QV6 instruments with wireless trigger modules, found through
// the module link of their FX3 controllers, combined on request through the
// library's public header and measuring a block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "combined/tests/open_by_serial.h"
#include "drivers/tests/eventually.h"
#include "drivers/tests/qv6_driver_fixture.h"
#include "hardware/hardware_sleep.h"
#include "libkorvex-hw.h"

namespace korvex::hw::usb_testing {
namespace {

// Plugs in two simulated instruments with trigger modules, opens both by serial number, combines
// them and reads back a block of 1000 samples. Apart from the simulator setup and the sleep hook,
// the test uses the library's public functions. The outcome of the measurement is written into the
// simulated controllers before the start, so no signal has to be produced while it runs.
constexpr const char* kWirelessQv6Paths[] = {"6-1", "6-2"};
// Matched to the paths by index. The larger serial comes first, so the members are handed over in
// descending order.
constexpr uint32_t kWirelessQv6Serials[] = {20000, 10000};

class WirelessQv6Walk : public Qv6BoardTest {
 protected:
  // Handles are closed while the library is still initialised. The loop then calls fini until the
  // library reports that it is no longer initialised, however often a test called init.
  void TearDown() override {
    for (const korvex_hw_handle handle : handles) korvex_hw_object_close(handle);
    while (korvex_hw_is_initialized()) korvex_hw_fini();
    Qv6BoardTest::TearDown();
  }
  void plugWithModule(const char* path, uint32_t serial) {
    std::unique_ptr<IffChunk> tree = qv6InfoTree();
    setChunk(*tree, "ESN ", bytesOf<uint32_t>({serial}));
    std::vector<uint8_t> spans(QV6InfoBlock::kHalfSpansSize, 0);
    // Each pair D0 07 is the little-endian 16-bit value 0x07D0, or 2000. Entries before byte 2304
    // stay zero, and the test on at + 1 keeps an odd size from being overrun.
    for (size_t at = 2304; at + 1 < spans.size(); at += 2) spans[at] = 0xD0, spans[at + 1] = 0x07;
    setChunk(scopeOf(*tree), "EDRA", spans);
    // Board and module are set up before the plug event, so that the instrument has its module
    // from the moment it can be detected.
    prepareBoard(qv6Eeprom(*tree), path);
    korvex_usb_sim_controller_wireless_module(path, 1);
    korvex_usb_sim_controller_wireless_script(path, 10, 0, 2);
    plugBoard(kUsbQv6D, path);
  }
  // The next start completes at once with a record of mid-scale samples.
  static void completeStart(const char* path) {
    const uint8_t end[4] = {119, 0, 0, 0};
    const uint8_t marks[4] = {1, 1, 1, 1};
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_READ_VALUES, 9, end, 4);
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_READ_VALUES, 256 + 9, marks, 4);
    // Triggered and complete: a member that waits for the trigger first takes
    // the trigger from one event, then its data from the next.
    korvex_usb_sim_controller_option(path, KORVEX_USB_SIM_OPTION_QV6_STATUS, 0x06);
    const uint8_t events[] = {1, 1};
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_START_EVENTS, 0, events, sizeof events);
    // The ring holds the same byte throughout, so the samples do not depend on where in it the
    // record starts.
    const std::vector<uint8_t> ring(8192 * 2, 0x80);
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_RING(0), 0, ring.data(), ring.size());
  }

  std::vector<korvex_hw_handle> handles;
};

TEST_F(WirelessQv6Walk, TwoQv6WithModulesCombineAndMeasure) {
  for (size_t i = 0; i < 2; ++i) plugWithModule(kWirelessQv6Paths[i], kWirelessQv6Serials[i]);
  korvex_hw_init();
  korvex_hw_devicelist_update();
  ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 2; }));
  korvex_hw_handle members[2] = {openOscilloscopeBySerial(kWirelessQv6Serials[0]),
                                 openOscilloscopeBySerial(kWirelessQv6Serials[1])};
  // Stored before the assertions, so that teardown closes an opened member even if the other one
  // failed to open.
  handles.assign(members, members + 2);
  ASSERT_NE(members[0], 0u) << korvex_hw_get_last_status();
  ASSERT_NE(members[1], 0u) << korvex_hw_get_last_status();
  EXPECT_TRUE(korvex_hw_device_has_wireless_trigger_module(members[0])) << korvex_hw_get_last_status();

  const korvex_hw_handle scope = korvex_hw_devicelist_create_and_open_combined_device(members, 2);
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  handles.push_back(scope);
  const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope);
  EXPECT_EQ(channels, 8u);

  // The trigger watchdog waits in real time.
  setHardwareSleep(nullptr);
  // Both members need their script before the start below, because the combination has data only
  // when each of them has delivered its part.
  for (const char* path : kWirelessQv6Paths) completeStart(path);
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
  korvex_hw_oscilloscope_set_resolution(scope, 12);
  korvex_hw_oscilloscope_set_sample_rate(scope, 1e6);
  ASSERT_EQ(korvex_hw_oscilloscope_set_record_length(scope, 1000), 1000u);
  korvex_hw_oscilloscope_set_pre_sample_ratio(scope, 0);
  korvex_hw_oscilloscope_trigger_set_timeout(scope, 0);
  // Four channels per instrument: ch % 4 == 0 enables channels 0 and 4, the first of each member.
  for (uint16_t ch = 0; ch < channels; ++ch) korvex_hw_oscilloscope_channel_set_enabled(scope, ch, ch % 4 == 0);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
  // Both modules must hold the same network address, which is the serial number of the combination
  // and not that of either member.
  for (const char* path : kWirelessQv6Paths)
    EXPECT_EQ(korvex_usb_sim_controller_wireless_register(path, 0x37, 2), korvex_hw_device_get_serial_number(scope))
        << "the network's address, on " << path;
  ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
  // The value -99 marks samples that were never written, so the checks at the end show that data
  // arrived in both buffers.
  std::vector<float> a(1000, -99), b(1000, -99);
  // One pointer per channel is passed; those of the disabled channels stay null.
  std::vector<float*> buffers(channels, nullptr);
  buffers[0] = a.data();
  buffers[4] = b.data();
  EXPECT_EQ(korvex_hw_oscilloscope_get_data(scope, buffers.data(), channels, 0, 1000), 1000u)
      << korvex_hw_get_last_status();
  EXPECT_NE(a.front(), -99.0F);
  EXPECT_NE(b.back(), -99.0F);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
