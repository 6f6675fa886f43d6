// SPDX-License-Identifier: GPL-3.0-or-later
// Library frame: status texts, version, use count and argument checks.
#include <cstring>

#include "sim_fixture.h"

namespace {

TEST(Frame, StatusTexts) {
  const struct {
    int32_t status;
    const char* text;
  } cases[] = {
      {0, "Success"},
      {1, "Data stream buffer empty"},
      {-1, "Unknown error"},
      {-2, "Not supported error"},
      {-3, "Library not initialized error"},
      {-4, "No memory error"},
      {-5, "Invalid parameters error"},
      {-6, "Event pipe not active error"},
      {-7, "Event pipe active error"},
      {-8, "Stream buffer active error"},
      {-9, "Stream buffer not active error"},
      {-10, "Endpoint not supported error"},
      {-11, "Invalid endpoint direction error"},
      {-12, "Device removed error"},
      {-13, "Operation timed out"},
      {-14, "Not all data has been transferred"},
      {-16, "Access denied error"},
      {2, ""},
      {-15, ""},
      {INT32_MIN, ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(korvex_usb_get_status_str(c.status), c.text) << c.status;
}

TEST(Frame, Version) {
  const korvex_usb_version* version = korvex_usb_get_version();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->major, 0);
  EXPECT_EQ(version->minor, 8);
  EXPECT_EQ(version->patch, 5);
  EXPECT_EQ(version->build, 3);
  EXPECT_STREQ(version->extra, "");
}

TEST(Frame, UseCountPairsInitAndFini) {
  korvex_usb_sim_reset();
  EXPECT_EQ(korvex_usb_update_device_list(), -3);
  ASSERT_TRUE(korvex_usb_init());
  ASSERT_TRUE(korvex_usb_init());
  korvex_usb_fini();
  EXPECT_EQ(korvex_usb_update_device_list(), 0);
  korvex_usb_fini();
  EXPECT_EQ(korvex_usb_update_device_list(), -3);
  korvex_usb_fini();  // without a matching init: nothing
  ASSERT_TRUE(korvex_usb_init());
  EXPECT_EQ(korvex_usb_update_device_list(), 0);
  korvex_usb_fini();
}

TEST(Frame, InitThatCannotStartHotPlugFailsAndTakesNoUse) {
  korvex_usb_sim_reset();
  korvex_usb_sim_fail_hot_plug_start(true);
  EXPECT_FALSE(korvex_usb_init());
  EXPECT_EQ(korvex_usb_update_device_list(), -3);
  korvex_usb_sim_fail_hot_plug_start(false);
  ASSERT_TRUE(korvex_usb_init());
  EXPECT_EQ(korvex_usb_update_device_list(), 0);
  korvex_usb_fini();
  EXPECT_EQ(korvex_usb_update_device_list(), -3);
}

TEST(Frame, EveryCallBeforeInitAnswersNotInitialized) {
  korvex_usb_sim_reset();
  korvex_usb_handle fake = reinterpret_cast<korvex_usb_handle>(1);
  uint8_t buffer[64];
  uint64_t value = 0;
  void* data = nullptr;
  uint32_t id = 0;
  korvex_usb_device_list_item** list = nullptr;
  korvex_usb_device_list_item item{};
  const int32_t results[] = {
      korvex_usb_update_device_list(),
      korvex_usb_get_device_list(&list, &value),
      korvex_usb_free_device_list(list),
      korvex_usb_register_device_list_event_callback(recordListEvent, nullptr, &id),
      korvex_usb_deregister_device_list_event_callback(0),
      korvex_usb_open(&item, recordDeviceEvent, nullptr, nullptr),
      korvex_usb_close(fake),
      korvex_usb_get_kernel_driver_version(fake, &value),
      korvex_usb_get_device_descriptor(fake, buffer, 16),
      korvex_usb_control_transfer(fake, 1, 2, 0, 1, 0, 0, buffer, 4),
      korvex_usb_interrupt_read(fake, 0x81, buffer, 4),
      korvex_usb_interrupt_write(fake, 0x01, buffer, 4),
      korvex_usb_bulk_read(fake, 0x81, buffer, 4),
      korvex_usb_bulk_write(fake, 0x01, buffer, 4),
      korvex_usb_event_pipe_enable(fake, 0x81),
      korvex_usb_event_pipe_disable(fake),
      korvex_usb_data_stream_start(fake, 0x86, 1024, 2),
      korvex_usb_data_stream_stop(fake),
      korvex_usb_data_stream_buffer_lock(fake, &data, &value),
      korvex_usb_data_stream_buffer_unlock(fake),
      korvex_usb_data_stream_memory_size_max(fake, &value),
      korvex_usb_data_stream_rate_max(fake, &value),
      korvex_usb_dfu_download(fake, buffer, 4, nullptr, nullptr),
      korvex_usb_fx2_reset(fake),
      korvex_usb_fx2_renumerate(fake),
      korvex_usb_fx2_load_firmware(fake, buffer, 4),
      korvex_usb_fx3_load_firmware(fake, buffer, 4),
      korvex_usb_imx7_load_firmware_spl(fake, buffer, 4),
      korvex_usb_imx7_load_firmware_uboot(fake, buffer, 4),
      korvex_usb_lpc4370_load_firmware(fake, buffer, 4),
  };
  for (size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], -3) << "call " << i;
  // The one device call that does not look at the use count checks its arguments.
  EXPECT_EQ(korvex_usb_get_max_packet_size(nullptr, 0x81, nullptr), -5);
}

class NullArguments : public SimTest {};

TEST_F(NullArguments, AreRefusedBeforeAnythingIsTouched) {
  korvex_usb_handle handle = plugAndOpen(simDevice(kPath));
  ASSERT_NE(handle, nullptr);
  uint8_t buffer[64] = {};
  uint64_t value = 0;
  uint16_t packet = 0;
  void* data = nullptr;
  uint32_t id = 0;
  korvex_usb_device_list_item item{};
  const struct {
    const char* call;
    int32_t result;
    int32_t expected;
  } cases[] = {
      {"get_device_list null", korvex_usb_get_device_list(nullptr, &value), -5},
      {"free_device_list null", korvex_usb_free_device_list(nullptr), -5},
      {"register null callback", korvex_usb_register_device_list_event_callback(nullptr, nullptr, &id), -5},
      {"register null id", korvex_usb_register_device_list_event_callback(recordListEvent, nullptr, nullptr), -5},
      {"deregister unknown", korvex_usb_deregister_device_list_event_callback(12345), 0},
      {"open null item", korvex_usb_open(nullptr, recordDeviceEvent, nullptr, &handle), -5},
      {"open null callback", korvex_usb_open(&item, nullptr, nullptr, &handle), -5},
      {"open null handle", korvex_usb_open(&item, recordDeviceEvent, nullptr, nullptr), -5},
      {"open record never listed", korvex_usb_open(&item, recordDeviceEvent, nullptr, &handle), -1},
      {"close null", korvex_usb_close(nullptr), -5},
      {"kernel version null out", korvex_usb_get_kernel_driver_version(handle, nullptr), -5},
      {"kernel version null handle", korvex_usb_get_kernel_driver_version(nullptr, &value), -5},
      {"kernel version", korvex_usb_get_kernel_driver_version(handle, &value), -2},
      {"descriptor null buffer", korvex_usb_get_device_descriptor(handle, nullptr, 16), -5},
      {"descriptor 15 bytes", korvex_usb_get_device_descriptor(handle, buffer, 15), -5},
      {"descriptor null handle", korvex_usb_get_device_descriptor(nullptr, buffer, 16), -5},
      {"packet size null out", korvex_usb_get_max_packet_size(handle, 0x81, nullptr), -5},
      {"packet size null handle", korvex_usb_get_max_packet_size(nullptr, 0x81, &packet), -5},
      {"control null handle", korvex_usb_control_transfer(nullptr, 0, 2, 0, 1, 0, 0, nullptr, 0), -5},
      {"control null data", korvex_usb_control_transfer(handle, 0, 2, 0, 1, 0, 0, nullptr, 1), -5},
      {"control direction 2", korvex_usb_control_transfer(handle, 2, 2, 0, 1, 0, 0, buffer, 4), -5},
      {"control reserved type 3", korvex_usb_control_transfer(handle, 0, 3, 0, 1, 0, 0, buffer, 4), -5},
      {"control type 7", korvex_usb_control_transfer(handle, 1, 7, 0, 1, 0, 0, buffer, 4), -5},
      {"control recipient 4", korvex_usb_control_transfer(handle, 0, 2, 4, 1, 0, 0, buffer, 4), -5},
      {"control recipient 9", korvex_usb_control_transfer(handle, 1, 2, 9, 1, 0, 0, buffer, 4), -5},
      {"bulk read length 0", korvex_usb_bulk_read(handle, 0x01, buffer, 0), -5},
      {"bulk read null", korvex_usb_bulk_read(handle, 0x82, nullptr, 4), -5},
      {"bulk read out endpoint", korvex_usb_bulk_read(handle, 0x01, buffer, 4), -11},
      {"bulk write length 0", korvex_usb_bulk_write(handle, 0x81, buffer, 0), -5},
      {"bulk write in endpoint", korvex_usb_bulk_write(handle, 0x81, buffer, 4), -11},
      {"interrupt read out endpoint", korvex_usb_interrupt_read(handle, 0x02, buffer, 4), -11},
      {"interrupt write null handle", korvex_usb_interrupt_write(nullptr, 0x02, buffer, 4), -5},
      {"event pipe null", korvex_usb_event_pipe_enable(nullptr, 0x81), -5},
      {"event pipe out endpoint", korvex_usb_event_pipe_enable(handle, 0x01), -11},
      {"event pipe disable inactive", korvex_usb_event_pipe_disable(handle), -6},
      {"stream size 0", korvex_usb_data_stream_start(handle, 0x86, 0, 2), -5},
      {"stream count 0", korvex_usb_data_stream_start(handle, 0x86, 1024, 0), -5},
      {"stream out endpoint", korvex_usb_data_stream_start(handle, 0x06, 1024, 2), -11},
      {"stream stop inactive", korvex_usb_data_stream_stop(handle), -9},
      {"stream lock null", korvex_usb_data_stream_buffer_lock(handle, nullptr, &value), -5},
      {"stream lock inactive", korvex_usb_data_stream_buffer_lock(handle, &data, &value), -9},
      {"stream unlock inactive", korvex_usb_data_stream_buffer_unlock(handle), -9},
      {"stream memory null", korvex_usb_data_stream_memory_size_max(handle, nullptr), -5},
      {"stream rate null", korvex_usb_data_stream_rate_max(nullptr, &value), -5},
      {"dfu null image", korvex_usb_dfu_download(handle, nullptr, 4, nullptr, nullptr), -5},
      {"dfu length 0", korvex_usb_dfu_download(handle, buffer, 0, nullptr, nullptr), -5},
      {"fx2 reset null", korvex_usb_fx2_reset(nullptr), -5},
      {"fx2 renumerate null", korvex_usb_fx2_renumerate(nullptr), -5},
      {"fx2 null image", korvex_usb_fx2_load_firmware(handle, nullptr, 4), -5},
      {"fx3 null image", korvex_usb_fx3_load_firmware(handle, nullptr, 4), -5},
      {"fx3 length 0", korvex_usb_fx3_load_firmware(handle, buffer, 0), -5},
      {"fx3 unaligned image", korvex_usb_fx3_load_firmware(handle, buffer + 1, 8), -5},
      {"imx7 spl null", korvex_usb_imx7_load_firmware_spl(handle, nullptr, 4), -5},
      {"imx7 uboot length 0", korvex_usb_imx7_load_firmware_uboot(handle, buffer, 0), -5},
      {"lpc4370 null", korvex_usb_lpc4370_load_firmware(handle, nullptr, 4), -5},
      {"lpc4370", korvex_usb_lpc4370_load_firmware(handle, buffer, 4), -2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.call;
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), 0u);
}

TEST_F(NullArguments, ClosedAndMadeUpHandlesAreRefusedLikeNull) {
  korvex_usb_handle handle = plugAndOpen(simDevice(kPath));
  ASSERT_NE(handle, nullptr);
  close(handle);
  korvex_usb_handle madeUp = reinterpret_cast<korvex_usb_handle>(&handle);
  uint8_t buffer[16] = {};
  uint16_t packet = 0;
  uint64_t value = 0;
  for (korvex_usb_handle bad : {handle, madeUp}) {
    EXPECT_EQ(korvex_usb_close(bad), -5);
    EXPECT_EQ(korvex_usb_bulk_read(bad, 0x82, buffer, 16), -5);
    EXPECT_EQ(korvex_usb_get_max_packet_size(bad, 0x81, &packet), -5);
    EXPECT_EQ(korvex_usb_data_stream_rate_max(bad, &value), -5);
    EXPECT_EQ(korvex_usb_event_pipe_disable(bad), -5);
    EXPECT_EQ(korvex_usb_fx2_reset(bad), -5);
    EXPECT_EQ(korvex_usb_dfu_download(bad, buffer, 16, nullptr, nullptr), -5);
    EXPECT_EQ(korvex_usb_lpc4370_load_firmware(bad, buffer, 16), -5);
  }
}

}  // namespace
