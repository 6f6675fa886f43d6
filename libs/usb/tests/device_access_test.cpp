// SPDX-License-Identifier: GPL-3.0-or-later
// Device access: open, descriptor, transfers, event pipe and removal.
#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "sim_fixture.h"

namespace {

class DeviceAccess : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    handle = plugAndOpen(simDevice(kPath));
    ASSERT_NE(handle, nullptr);
  }

  korvex_usb_handle handle = nullptr;
};

TEST_F(DeviceAccess, DescriptorRecord) {
  uint8_t raw[32];
  std::memset(raw, 0xEE, sizeof raw);
  ASSERT_EQ(korvex_usb_get_device_descriptor(handle, raw, 16), 0);
  const uint8_t expected[16] = {0x00, 0x02, 0xFF, 0, 0, 64, 0x36, 0x0E, 0x01, 0x00, 0x23, 0x01, 1, 2, 3, 1};
  EXPECT_EQ(std::memcmp(raw, expected, 16), 0);
  EXPECT_EQ(raw[16], 0xEE);  // nothing past the record
}

TEST_F(DeviceAccess, MaxPacketSizeFromThePipeTable) {
  uint16_t size = 0;
  EXPECT_EQ(korvex_usb_get_max_packet_size(handle, 0x81, &size), 0);
  EXPECT_EQ(size, 64);
  EXPECT_EQ(korvex_usb_get_max_packet_size(handle, 0x02, &size), 0);
  EXPECT_EQ(size, 512);
  EXPECT_EQ(korvex_usb_get_max_packet_size(handle, 0x85, &size), -10);
}

TEST_F(DeviceAccess, ControlTransferSetupPackets) {
  uint8_t out[4] = {1, 2, 3, 4};
  uint8_t in[4] = {};
  const uint8_t reply[4] = {9, 8, 7, 6};
  korvex_usb_sim_control_reply(kPath, reply, 4);
  EXPECT_EQ(korvex_usb_control_transfer(handle, 0, 2, 0, 0xB1, 0x1234, 0x0005, out, 4), 0);
  EXPECT_EQ(korvex_usb_control_transfer(handle, 1, 1, 1, 0x03, 0, 7, in, 4), 0);
  EXPECT_EQ(korvex_usb_control_transfer(handle, 0, 0, 2, 0x01, 0, 0x81, nullptr, 0), 0);
  const std::vector<korvex_usb_sim_control> expected = {
      {0x40, 0xB1, 0x1234, 5, 4}, {0xA1, 0x03, 0, 7, 4}, {0x02, 0x01, 0, 0x81, 0}};
  EXPECT_EQ(controls(), expected);
  EXPECT_EQ(controlData(0), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<uint8_t>(in, in + 4), std::vector<uint8_t>(reply, reply + 4));
}

TEST_F(DeviceAccess, ControlTransferLengthsAndFailures) {
  std::vector<uint8_t> data(4097, 0x5A);
  EXPECT_EQ(korvex_usb_control_transfer(handle, 0, 2, 0, 1, 0, 0, data.data(), 4096), 0);
  EXPECT_EQ(korvex_usb_control_transfer(handle, 0, 2, 0, 1, 0, 0, data.data(), 4097), -5);
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), 1u);

  korvex_usb_sim_control_fail(kPath, 0, true);
  EXPECT_EQ(korvex_usb_control_transfer(handle, 0, 2, 0, 1, 0, 0, data.data(), 8), -14);
  korvex_usb_sim_control_fail(kPath, 0, false);
  EXPECT_EQ(korvex_usb_control_transfer(handle, 0, 2, 0, 1, 0, 0, data.data(), 8), -1);
  const uint8_t shortReply[2] = {1, 2};
  korvex_usb_sim_control_reply(kPath, shortReply, 2);
  uint8_t in[8];
  EXPECT_EQ(korvex_usb_control_transfer(handle, 1, 2, 0, 1, 0, 0, in, 8), -14);
}

TEST_F(DeviceAccess, BulkReadSplitsByTheTransferSize) {
  // Endpoint 0x82 moves at most 4096 bytes per transfer.
  std::vector<uint8_t> buffer(3 * 4096 + 1);
  korvex_usb_sim_endpoint_pattern(kPath, 0x82, buffer.size());
  ASSERT_EQ(korvex_usb_bulk_read(handle, 0x82, buffer.data(), buffer.size()), 0);
  EXPECT_EQ(korvex_usb_sim_transfer_count(kPath, 0x82), 4u);
  for (size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], i % 251) << i;

  korvex_usb_sim_endpoint_pattern(kPath, 0x82, 4096);
  korvex_usb_sim_endpoint_short(kPath, 0x82, 100);
  korvex_usb_sim_endpoint_pattern(kPath, 0x82, 8192);
  EXPECT_EQ(korvex_usb_bulk_read(handle, 0x82, buffer.data(), buffer.size()), -14);
  EXPECT_EQ(korvex_usb_sim_transfer_count(kPath, 0x82), 6u);
}

TEST_F(DeviceAccess, PipeFailuresMapOntoStatuses) {
  uint8_t buffer[16] = {};
  EXPECT_EQ(korvex_usb_bulk_read(handle, 0x82, buffer, 16), -13);  // nothing arrives
  korvex_usb_sim_endpoint_stall(kPath, 0x82);
  EXPECT_EQ(korvex_usb_bulk_read(handle, 0x82, buffer, 16), -1);
  korvex_usb_sim_endpoint_timeout(kPath, 0x02);
  EXPECT_EQ(korvex_usb_bulk_write(handle, 0x02, buffer, 16), -13);
  EXPECT_EQ(korvex_usb_bulk_read(handle, 0x85, buffer, 16), -10);
  EXPECT_EQ(korvex_usb_bulk_write(handle, 0x05, buffer, 16), -10);
}

TEST_F(DeviceAccess, WritesAndInterruptReads) {
  std::vector<uint8_t> data(5000);
  std::iota(data.begin(), data.end(), 0);
  EXPECT_EQ(korvex_usb_bulk_write(handle, 0x02, data.data(), data.size()), 0);
  EXPECT_EQ(korvex_usb_interrupt_write(handle, 0x02, data.data(), 3), 0);
  std::vector<uint8_t> written(5003);
  ASSERT_EQ(korvex_usb_sim_written(kPath, 0x02, written.data(), written.size()), 5003u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), written.begin()));

  const uint8_t report[3] = {7, 8, 9};
  korvex_usb_sim_endpoint_data(kPath, 0x81, report, 3);
  uint8_t in[3] = {};
  EXPECT_EQ(korvex_usb_interrupt_read(handle, 0x81, in, 3), 0);
  EXPECT_EQ(std::vector<uint8_t>(in, in + 3), std::vector<uint8_t>(report, report + 3));
}

TEST_F(DeviceAccess, TheWriteRecordHoldsTheLatestMebibyteInOrder) {
  constexpr uint64_t kHeld = uint64_t{1} << 20;
  // Below the bound, across it, wrapping inside it, longer than it, and on.
  const size_t lengths[] = {5000, 1048000, 3, 1048576 + 7, 10};
  uint64_t total = 0;
  for (const size_t length : lengths) {
    std::vector<uint8_t> data(length);
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>((total + i) % 251);
    ASSERT_EQ(korvex_usb_bulk_write(handle, 0x02, data.data(), data.size()), 0);
    total += length;
    const uint64_t held = std::min(total, kHeld);
    std::vector<uint8_t> written(held + 1, 0xEE);
    ASSERT_EQ(korvex_usb_sim_written(kPath, 0x02, written.data(), written.size()), held) << "after " << total;
    for (uint64_t i = 0; i < held; ++i)
      ASSERT_EQ(written[i], (total - held + i) % 251) << "byte " << i << " after " << total;
    EXPECT_EQ(written[held], 0xEE);
  }
}

TEST_F(DeviceAccess, EventPipeTurnsEveryByteIntoAnEvent) {
  EXPECT_EQ(korvex_usb_event_pipe_enable(handle, 0x81), 0);
  EXPECT_EQ(korvex_usb_event_pipe_enable(handle, 0x81), -7);
  const uint8_t packet[3] = {0x04, 0x05, 0x06};
  korvex_usb_sim_endpoint_data(kPath, 0x81, packet, 3);
  const uint8_t second[1] = {0xFF};
  korvex_usb_sim_endpoint_data(kPath, 0x81, second, 1);
  EXPECT_EQ(events.waitFor(4), (std::vector<uint32_t>{4, 5, 6, 255}));
  EXPECT_EQ(korvex_usb_event_pipe_disable(handle), 0);
  EXPECT_EQ(korvex_usb_event_pipe_disable(handle), -6);
  // Enabled again after a stall ended the reader quietly.
  const uint64_t readsBefore = korvex_usb_sim_transfer_count(kPath, 0x81);
  korvex_usb_sim_endpoint_stall(kPath, 0x81);
  EXPECT_EQ(korvex_usb_event_pipe_enable(handle, 0x81), 0);
  // The reader's first read takes the stall; disabled before it, the reader would meet no stall.
  ASSERT_TRUE(waitUntil([&] { return korvex_usb_sim_transfer_count(kPath, 0x81) > readsBefore; }));
  EXPECT_EQ(korvex_usb_event_pipe_disable(handle), 0);
  EXPECT_EQ(deliveredEvents(handle).size(), 4u);
}

TEST_F(DeviceAccess, DeviceEventsArriveOnTheDevicesOwnThread) {
  Recorder<std::string> names;
  korvex_usb_close(handle);
  handles_.clear();
  korvex_usb_device_list_item** list = nullptr;
  ASSERT_EQ(korvex_usb_get_device_list(&list, nullptr), 0);
  ASSERT_EQ(korvex_usb_open(
                list[0],
                [](korvex_usb_device_event, void* user) {
                  char name[16] = {};
                  pthread_getname_np(pthread_self(), name, sizeof name);
                  static_cast<Recorder<std::string>*>(user)->add(name);
                },
                &names, &handle),
            0);
  korvex_usb_free_device_list(list);
  handles_.push_back(handle);
  ASSERT_EQ(korvex_usb_event_pipe_enable(handle, 0x81), 0);
  const uint8_t byte = 1;
  korvex_usb_sim_endpoint_data(kPath, 0x81, &byte, 1);
  const auto seen = names.waitFor(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].rfind("usb-device", 0), 0u) << seen[0];
  EXPECT_GT(seen[0].size(), std::string("usb-device").size());
  close(handle);  // before the recorder goes
}

TEST_F(DeviceAccess, AnEntryHeldOpenIsNotOpenedTwice) {
  korvex_usb_device_list_item** list = nullptr;
  ASSERT_EQ(korvex_usb_get_device_list(&list, nullptr), 0);
  korvex_usb_handle second = nullptr;
  EXPECT_EQ(korvex_usb_open(list[0], recordDeviceEvent, &events, &second), -1);
  EXPECT_EQ(second, nullptr);
  close(handle);
  EXPECT_EQ(korvex_usb_open(list[0], recordDeviceEvent, &events, &second), 0);
  EXPECT_EQ(korvex_usb_close(second), 0);
  korvex_usb_free_device_list(list);
}

TEST_F(DeviceAccess, UnpluggedDeviceAnswersRemovedUntilClosed) {
  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  EXPECT_EQ(events.waitFor(1), std::vector<uint32_t>{256});
  uint8_t buffer[4];
  uint16_t size = 0;
  uint64_t value = 0;
  EXPECT_EQ(korvex_usb_bulk_read(handle, 0x82, buffer, 4), -12);
  EXPECT_EQ(korvex_usb_control_transfer(handle, 0, 2, 0, 1, 0, 0, nullptr, 0), -12);
  EXPECT_EQ(korvex_usb_get_max_packet_size(handle, 0x81, &size), -12);
  EXPECT_EQ(korvex_usb_data_stream_rate_max(handle, &value), -12);
  EXPECT_EQ(korvex_usb_fx2_reset(handle), -12);
  EXPECT_EQ(deliveredEvents(handle), std::vector<uint32_t>{256});
  close(handle);
}

TEST_F(DeviceAccess, RemovedIsCheckedAfterTheArgumentsAndStates) {
  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  EXPECT_EQ(events.waitFor(1), std::vector<uint32_t>{256});
  uint8_t buffer[4097] = {};
  uint64_t value = 0;
  void* data = nullptr;
  const struct {
    const char* call;
    int32_t result;
    int32_t expected;
  } cases[] = {
      {"kernel version null out", korvex_usb_get_kernel_driver_version(handle, nullptr), -5},
      {"descriptor 15 bytes", korvex_usb_get_device_descriptor(handle, buffer, 15), -5},
      {"control null data", korvex_usb_control_transfer(handle, 0, 2, 0, 1, 0, 0, nullptr, 1), -5},
      {"control 4097 bytes", korvex_usb_control_transfer(handle, 0, 2, 0, 1, 0, 0, buffer, 4097), -12},
      {"bulk read length 0", korvex_usb_bulk_read(handle, 0x82, buffer, 0), -5},
      {"bulk read out endpoint", korvex_usb_bulk_read(handle, 0x02, buffer, 4), -11},
      {"bulk read missing endpoint", korvex_usb_bulk_read(handle, 0x87, buffer, 4), -12},
      {"interrupt write in endpoint", korvex_usb_interrupt_write(handle, 0x81, buffer, 4), -11},
      {"event pipe out endpoint", korvex_usb_event_pipe_enable(handle, 0x01), -11},
      {"event pipe enable", korvex_usb_event_pipe_enable(handle, 0x81), -12},
      {"event pipe disable inactive", korvex_usb_event_pipe_disable(handle), -6},
      {"stream out endpoint", korvex_usb_data_stream_start(handle, 0x06, 1024, 2), -11},
      {"stream missing endpoint", korvex_usb_data_stream_start(handle, 0x87, 1024, 2), -12},
      {"stream stop inactive", korvex_usb_data_stream_stop(handle), -9},
      {"stream lock inactive", korvex_usb_data_stream_buffer_lock(handle, &data, &value), -9},
      {"stream unlock inactive", korvex_usb_data_stream_buffer_unlock(handle), -9},
      {"stream memory limit", korvex_usb_data_stream_memory_size_max(handle, &value), -12},
      {"dfu length 0", korvex_usb_dfu_download(handle, buffer, 0, nullptr, nullptr), -5},
      {"fx3 unaligned image", korvex_usb_fx3_load_firmware(handle, buffer + 1, 8), -5},
      {"imx7 spl", korvex_usb_imx7_load_firmware_spl(handle, buffer, 4), -12},
      {"lpc4370 has no removed check", korvex_usb_lpc4370_load_firmware(handle, buffer, 4), -2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.call;
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), 0u);
  close(handle);
}

TEST_F(DeviceAccess, HandlesOutliveTheLastFini) {
  korvex_usb_fini();
  uint8_t buffer[4];
  uint16_t size = 0;
  EXPECT_EQ(korvex_usb_bulk_read(handle, 0x82, buffer, 4), -3);
  EXPECT_EQ(korvex_usb_close(handle), -3);
  // Answers from the device object, which the last fini marked removed.
  EXPECT_EQ(korvex_usb_get_max_packet_size(handle, 0x81, &size), -12);
  EXPECT_EQ(events.waitFor(1), std::vector<uint32_t>{256});
  ASSERT_TRUE(korvex_usb_init());  // the fixture's close and fini need it
}

TEST_F(DeviceAccess, ACallbackMayCloseItsOwnDevice) {
  struct Closing {
    korvex_usb_handle handle = nullptr;
    Recorder<int32_t> results;
  } closing;
  close(handle);
  korvex_usb_device_list_item** list = nullptr;
  ASSERT_EQ(korvex_usb_get_device_list(&list, nullptr), 0);
  ASSERT_EQ(korvex_usb_open(
                list[0],
                [](korvex_usb_device_event event, void* user) {
                  auto* c = static_cast<Closing*>(user);
                  if (event == 7) c->results.add(korvex_usb_close(c->handle));
                },
                &closing, &closing.handle),
            0);
  korvex_usb_free_device_list(list);
  ASSERT_EQ(korvex_usb_event_pipe_enable(closing.handle, 0x81), 0);
  const uint8_t byte = 7;
  korvex_usb_sim_endpoint_data(kPath, 0x81, &byte, 1);
  EXPECT_EQ(closing.results.waitFor(1), std::vector<int32_t>{0});
}

TEST_F(DeviceAccess, RefusedOpenGivesNoHandle) {
  korvex_usb_sim_device refusing = simDevice("3-1", 0x0077);
  refusing.refuse_open = true;
  plug(refusing);
  korvex_usb_device_list_item** list = nullptr;
  ASSERT_EQ(korvex_usb_get_device_list(&list, nullptr), 0);
  ASSERT_NE(list[1], nullptr);
  korvex_usb_handle refused = nullptr;
  EXPECT_EQ(korvex_usb_open(list[1], recordDeviceEvent, &events, &refused), -1);
  EXPECT_EQ(refused, nullptr);
  korvex_usb_free_device_list(list);
}

TEST_F(DeviceAccess, AnOpenThisUserMayNotMakeSaysSoAndNamesTheRule) {
  korvex_usb_sim_device denied = simDevice("3-2", 0x0078);
  denied.deny_access = true;
  plug(denied);
  korvex_usb_device_list_item** list = nullptr;
  ASSERT_EQ(korvex_usb_get_device_list(&list, nullptr), 0);
  ASSERT_NE(list[1], nullptr);
  korvex_usb_handle handle = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_EQ(korvex_usb_open(list[1], recordDeviceEvent, &events, &handle), KORVEX_USB_STATUS_ACCESS_DENIED);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(handle, nullptr);
  EXPECT_STREQ(korvex_usb_get_status_str(KORVEX_USB_STATUS_ACCESS_DENIED), "Access denied error");
  EXPECT_NE(log.find("3-2 (0e36:0078)"), std::string::npos) << log;
  EXPECT_NE(log.find("/etc/udev/rules.d/70-lumetra-instruments.rules"), std::string::npos) << log;
  korvex_usb_free_device_list(list);
}

TEST(StreamLimits, FollowTheUsbVersion) {
  const struct {
    uint16_t bcdUsb;
    int32_t status;
    uint64_t rate;
  } cases[] = {{0x0300, 0, 400000000}, {0x0200, 0, 40000000}, {0x0110, 0, 1000000}, {0x0100, -2, 0}};
  korvex_usb_sim_reset();
  ASSERT_TRUE(korvex_usb_init());
  Recorder<uint32_t> events;
  for (const auto& c : cases) {
    const std::string path = "5-" + std::to_string(c.bcdUsb);
    const korvex_usb_sim_device device = simDevice(path.c_str(), c.bcdUsb, c.bcdUsb);
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
    korvex_usb_update_device_list();
    korvex_usb_device_list_item** list = nullptr;
    korvex_usb_get_device_list(&list, nullptr);
    korvex_usb_handle handle = nullptr;
    for (korvex_usb_device_list_item** item = list; *item; ++item) {
      if ((*item)->product_id == c.bcdUsb) {
        EXPECT_EQ(korvex_usb_open(*item, recordDeviceEvent, &events, &handle), 0);
      }
    }
    korvex_usb_free_device_list(list);
    ASSERT_NE(handle, nullptr);
    uint64_t rate = 0, memory = 0;
    void* data = nullptr;
    EXPECT_EQ(korvex_usb_data_stream_rate_max(handle, &rate), c.status) << c.bcdUsb;
    EXPECT_EQ(korvex_usb_data_stream_memory_size_max(handle, &memory), c.status);
    if (c.status == 0) {
      EXPECT_EQ(rate, c.rate);
      EXPECT_EQ(memory, 268435456u);
    } else {
      EXPECT_EQ(korvex_usb_data_stream_start(handle, 0x86, 1024, 2), -2);
      EXPECT_EQ(korvex_usb_data_stream_stop(handle), -2);
      EXPECT_EQ(korvex_usb_data_stream_buffer_lock(handle, &data, &rate), -2);
      EXPECT_EQ(korvex_usb_data_stream_buffer_unlock(handle), -2);
    }
    EXPECT_EQ(korvex_usb_close(handle), 0);
    korvex_usb_sim_unplug(path.c_str());
  }
  korvex_usb_fini();
}

}  // namespace
