#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "usb_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

class UsbIoTest : public UsbTest {
 protected:
  void SetUp() override {
    UsbTest::SetUp();
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2);
  }
};

TEST_F(UsbIoTest, KeepsTheDescriptorItOpenedWith) {
  const auto usbio = openUsb();
  const korvex_usb_device_descriptor& d = usbio->getDescriptor();
  EXPECT_EQ(d.vendor_id, kMakerUsbVendorId);
  EXPECT_EQ(d.product_id, 27);
  EXPECT_EQ(d.bcd_usb, 0x0200);
  EXPECT_EQ(d.device_class, 0);  // a controller that runs its firmware
  EXPECT_EQ(usbio->getMaxPacketSize(0x86), 512);
  EXPECT_GT(usbio->getDataStreamMemorySizeMax(), 0u);
  EXPECT_GT(usbio->getDataStreamRateMax(), 0.0);
}

TEST_F(UsbIoTest, FailuresCarryTheUsbLibrarysText) {
  const auto usbio = openUsb();
  const struct {
    void (*call)(USBIO&);
    const char* text;
  } cases[] = {
      {[](USBIO& u) { u.getMaxPacketSize(0x83); }, "USB Error: Endpoint not supported error"},
      {[](USBIO& u) {
         uint8_t b[4];
         u.bulkRead(0x02, b, 4);
       },
       "USB Error: Invalid endpoint direction error"},
      {[](USBIO& u) { u.bulkRead(0x81, nullptr, 4); }, "USB Error: Invalid parameters error"},
      {[](USBIO& u) {
         uint8_t b[4];
         u.bulkRead(0x81, b, 4);
       },
       "USB Error: Operation timed out"},
      {[](USBIO& u) { StreamBufferLock lock(u); }, "USB Error: Stream buffer not active error"},
  };
  for (const auto& c : cases) {
    try {
      c.call(*usbio);
      ADD_FAILURE() << c.text;
    } catch (const KorvexUSBStatusError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

TEST_F(UsbIoTest, AShortControlTransferIsAnError) {
  const auto usbio = openUsb();
  korvex_usb_sim_control_fail(kPath, 0, true);
  uint8_t data[4] = {};
  try {
    usbio->controlReadVendor(0xC1, 0, 0, data, sizeof data);
    FAIL();
  } catch (const KorvexUSBStatusError& e) {
    EXPECT_STREQ(e.what(), "USB Error: Not all data has been transferred");
  }
  usbio->controlWriteVendor(0xC2, 0x1234, 0x5678, data, 2);
  korvex_usb_sim_control last{};
  korvex_usb_sim_control_get(kPath, korvex_usb_sim_control_count(kPath) - 1, &last, nullptr, 0);
  EXPECT_EQ(last.request_type, 0x40);
  EXPECT_EQ(last.value, 0x1234);
  EXPECT_EQ(last.index, 0x5678);
  usbio->controlReadClass(0x01, 0, 0, data, 1);
  korvex_usb_sim_control_get(kPath, korvex_usb_sim_control_count(kPath) - 1, &last, nullptr, 0);
  EXPECT_EQ(last.request_type, 0xA1);
}

TEST_F(UsbIoTest, AnEmptyStreamHasNoBufferToLock) {
  const auto usbio = openUsb();
  usbio->dataStreamStart(0x86, 512, 4);
  try {
    StreamBufferLock lock(*usbio);
    FAIL();
  } catch (const KorvexUSBStatusError& e) {
    EXPECT_STREQ(e.what(), "USB Error: Data stream buffer empty");
  }
  korvex_usb_sim_endpoint_pattern(kPath, 0x86, 512);
  ASSERT_TRUE(waitUntil([&] {
    try {
      StreamBufferLock lock(*usbio);
      EXPECT_EQ(lock.size(), 512u);
      EXPECT_EQ(lock.data()[10], 10);
      return true;
    } catch (const KorvexUSBStatusError&) {
      return false;
    }
  }));
  usbio->dataStreamStop();
  EXPECT_THROW(usbio->dataStreamStop(), KorvexUSBStatusError);
}

TEST_F(UsbTest, ADeviceThatCannotBeOpenedLeavesNothingOpen) {
  korvex_usb_sim_device device = simInstrument(kPath, 27);
  device.refuse_open = true;
  ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  ASSERT_EQ(korvex_usb_update_device_list(), 0);
  const korvex_usb_device_list_item item = entry(27);
  EXPECT_THROW(USBIO::create(item), KorvexUSBStatusError);
  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  EXPECT_THROW(USBIO::create(item), KorvexUSBStatusError);
}

TEST_F(UsbTest, ADeviceThisUserMayNotOpenIsReportedAsSuch) {
  korvex_usb_sim_device device = simInstrument(kPath, 27);
  device.deny_access = true;
  ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  ASSERT_EQ(korvex_usb_update_device_list(), 0);
  ::testing::internal::CaptureStderr();
  try {
    USBIO::create(entry(27));
    ADD_FAILURE();
  } catch (const KorvexUSBStatusError& e) {
    EXPECT_STREQ(e.what(), "USB Error: Access denied error");
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("udev rule"), std::string::npos);
}

TEST_F(UsbIoTest, EventsReachTheSlotsUntilTheDeviceCloses) {
  auto usbio = openUsb();
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<uint32_t> events;
  usbio->eventSignal().connect([&](uint32_t event) {
    std::lock_guard lock(mutex);
    events.push_back(event);
    arrived.notify_all();
  });
  usbio->enableDeviceEvents(0x88);
  const uint8_t bytes[] = {6, 4};
  korvex_usb_sim_endpoint_data(kPath, 0x88, bytes, 2);
  {
    std::unique_lock lock(mutex);
    arrived.wait_for(lock, kHangBound, [&] { return events.size() >= 2; });
    EXPECT_EQ(events, (std::vector<uint32_t>{6, 4}));
  }
  usbio.reset();
  // The entry opens again only once the closed device is gone, and with it all that posts to the slots.
  USBIO::create(entry()).reset();
  korvex_usb_sim_endpoint_data(kPath, 0x88, bytes, 2);
  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  korvex_usb_sim_flush();
  std::lock_guard lock(mutex);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(UsbIoTest, TheLastOwnerWaitsForAnEventBeingDelivered) {
  auto usbio = openUsb();
  const USBIO* raw = usbio.get();
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool released = false;
  std::atomic<bool> destroyed{false};
  bool destroyedWhileDelivering = true;
  uint16_t vendorSeen = 0;
  usbio->eventSignal().connect([&](uint32_t) {
    {
      std::unique_lock lock(mutex);
      entered = true;
      changed.notify_all();
      changed.wait_for(lock, kHangBound, [&] { return released; });
    }
    destroyedWhileDelivering = destroyed.load();
    vendorSeen = raw->getDescriptor().vendor_id;  // freed memory unless the owner waited
  });
  usbio->enableDeviceEvents(0x88);
  const uint8_t byte = 6;
  korvex_usb_sim_endpoint_data(kPath, 0x88, &byte, 1);
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, kHangBound, [&] { return entered; }));
  }
  std::thread owner([&] {
    usbio.reset();
    destroyed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time to finish for an owner that does not wait
  {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  owner.join();
  EXPECT_FALSE(destroyedWhileDelivering);
  EXPECT_EQ(vendorSeen, kMakerUsbVendorId);
}

TEST_F(UsbIoTest, RemovalIsADeviceEvent) {
  const auto usbio = openUsb();
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<uint32_t> events;
  usbio->eventSignal().connect([&](uint32_t event) {
    std::lock_guard lock(mutex);
    events.push_back(event);
    arrived.notify_all();
  });
  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  std::unique_lock lock(mutex);
  arrived.wait_for(lock, kHangBound, [&] { return !events.empty(); });
  EXPECT_EQ(events, std::vector<uint32_t>{KORVEX_USB_DEVICE_EVENT_REMOVED});
  lock.unlock();
  uint8_t b[2];
  try {
    usbio->bulkRead(0x81, b, 2);
    FAIL();
  } catch (const KorvexUSBStatusError& e) {
    EXPECT_STREQ(e.what(), "USB Error: Device removed error");
  }
}

}  // namespace
}  // namespace korvex::hw::usb_testing
