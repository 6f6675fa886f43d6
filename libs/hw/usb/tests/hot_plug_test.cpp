#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "api/event_loop.h"
#include "devicemodel/device_list.h"
#include "devicemodel/hardware_exceptions.h"
#include "test_hardware.h"
#include "usb/device_list_item_usb.h"
#include "usb/usb_hot_plug_monitor.h"
#include "usb_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

// A placeholder FX2 firmware: three bytes at address 0.
const char kFirmwareText[] = ":0300000002000AF1\n:00000001FF\n";

const PackedImage& firmwareImage() {
  static const PackedImage image =
      packImage(std::vector<uint8_t>(kFirmwareText, kFirmwareText + sizeof kFirmwareText - 1));
  return image;
}

// What the test model's creation routine does.
// A USB product id that no model of the fixed list has.
constexpr uint16_t kTestUsbProduct = 123;

enum class Creation { Ok, NoEeprom, InitFails, Throws, WaitsForRelease };

class HotPlugTest : public UsbTest {
 protected:
  void SetUp() override {
    UsbTest::SetUp();
    model = fx2ModelDescriptor(
        kTestUsbProduct, firmwareImage().descriptor(),
        [this](const std::shared_ptr<USBIO>& device, const DeviceModelInfo&, UsbItemHardware& hardware) {
          auto fx2 = std::make_shared<FX2>(device);
          fx2->checkFirmwareVersion(model.firmwareVersionRequired);
          if (creation == Creation::NoEeprom) throw EInvalidEeprom("Eeprom read");
          if (creation == Creation::InitFails) throw EInitializationErrorFPGAConfigurationFailed("FPGA");
          if (creation == Creation::Throws) throw std::runtime_error("anything");
          if (creation == Creation::WaitsForRelease) {
            std::unique_lock lock(gate);
            entered = true;
            gateChanged.notify_all();
            gateChanged.wait_for(lock, kHangBound, [this] { return released; });
          }
          auto scope = std::make_shared<TestScopeFX2>(fx2, 2);
          scope->getDeviceInfo().serialNumber = 31337;
          scope->getDeviceInfo().name = "Test QV5 built";
          hardware.oscilloscope = scope;
          hardware.generator = std::make_shared<TestGeneratorFX2>(fx2);
        });
    // Counts the loads the item asks for, once each has sent its image.
    model.loadFirmware = [this, load = model.loadFirmware](const std::shared_ptr<USBIO>& device) {
      auto loaded = load(device);
      ++firmwareLoads;
      return loaded;
    };
    row = {"Test QV5", "QV5", 22, 1, &model};
    registerDeviceModel(row);
    loop.start();
    list = std::make_unique<DeviceList>(loop);
    monitor = std::make_unique<UsbHotPlugMonitor>(*list);
    list->setUsbHotPlugDetectEnabled(true);
  }

  void TearDown() override {
    monitor.reset();
    loop.stop();
    list.reset();
    unregisterDeviceModel(row);
    UsbTest::TearDown();
  }

  void plugWithFirmware(const char* path, uint16_t product = kTestUsbProduct,
                        std::array<uint16_t, 4> version = {2, 2, 39, 0}) {
    ASSERT_EQ(korvex_usb_sim_controller_attach(path, KORVEX_USB_SIM_CONTROLLER_FX2, version[0], version[1], version[2],
                                               version[3]),
              0);
    plugBare(path, product);
  }

  void plugBare(const char* path, uint16_t product = kTestUsbProduct, uint16_t vendor = kMakerUsbVendorId) {
    korvex_usb_sim_device device = simInstrument(path, product);
    device.vendor_id = vendor;
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  }

  // Waits until the list holds count items.
  bool waitForCount(uint32_t count) {
    return waitUntil([&] { return list->getCount() == count; });
  }

  // Returns once the hot-plug thread has delivered every plug and unplug so far.
  static void settle() { korvex_usb_sim_flush(); }

  DeviceInfoUSB model;
  DeviceModelInfo row;
  Creation creation = Creation::Ok;
  std::mutex gate;
  std::condition_variable gateChanged;
  bool entered = false;
  bool released = false;
  std::atomic<int> firmwareLoads{0};
  EventLoop loop;
  std::unique_ptr<DeviceList> list;
  std::unique_ptr<UsbHotPlugMonitor> monitor;
};

TEST_F(HotPlugTest, AnArrivingInstrumentIsListedAndLeavesAgain) {
  plugWithFirmware("1-1");
  ASSERT_TRUE(waitForCount(1));
  const auto item = list->getItemByIndex(0);
  EXPECT_EQ(item->getSerialNumber(), 31337u);
  EXPECT_EQ(item->getName(), "Test QV5 built");
  EXPECT_EQ(item->getProductId(), 22u);
  EXPECT_EQ(item->getOpenError(), OpenError::None);
  EXPECT_TRUE(item->hasOscilloscope());
  EXPECT_TRUE(item->hasGenerator());
  EXPECT_EQ(item->getFirmwareVersion().toString(), "2.2.39.0");
  EXPECT_NE(item->openOscilloscope(false), nullptr);
  item->releaseOscilloscope();
  ASSERT_EQ(korvex_usb_sim_unplug("1-1"), 0);
  EXPECT_TRUE(waitForCount(0));
}

TEST_F(HotPlugTest, AControllerWithoutFirmwareGetsItAndComesBackAsANewDevice) {
  plugBare("1-2");
  ASSERT_TRUE(waitUntil([&] { return firmwareLoads.load() == 1; }));
  EXPECT_EQ(list->getCount(), 0u);
  EXPECT_EQ(firmwareLoads.load(), 1);
  uint8_t loaded[3] = {};
  EXPECT_EQ(korvex_usb_sim_memory("1-2", 0, loaded, 3), 3u);
  EXPECT_EQ(std::vector<uint8_t>(loaded, loaded + 3), (std::vector<uint8_t>{0x02, 0x00, 0x0A}));
  // The re-enumerated controller runs its firmware.
  ASSERT_EQ(korvex_usb_sim_unplug("1-2"), 0);
  plugWithFirmware("1-2");
  ASSERT_TRUE(waitForCount(1));
  EXPECT_EQ(firmwareLoads.load(), 1);
}

TEST_F(HotPlugTest, ARescanWaitsForAnInstrumentThatLeftAfterItsUploadBeforeTheRescan) {
  plugBare("1-3");
  ASSERT_TRUE(waitUntil([&] { return firmwareLoads.load() == 1; }));
  ASSERT_EQ(korvex_usb_sim_unplug("1-3"), 0);
  settle();
  EXPECT_EQ(monitor->update(), 1u) << "the instrument re-enumerating is awaited";
  std::thread back([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    plugWithFirmware("1-3");
  });
  monitor->waitForReturns(static_cast<double>(kHangBound.count()));
  EXPECT_EQ(list->getCount(), 1u) << "the wait ends once it is listed";
  back.join();
  EXPECT_EQ(monitor->update(), 0u);
}

TEST_F(HotPlugTest, ABrokenFirmwareImageIsNeverSent) {
  PackedImage broken = packImage(std::vector<uint8_t>(kFirmwareText, kFirmwareText + sizeof kFirmwareText - 1));
  broken.packed.resize(broken.packed.size() - 3);
  model.loadFirmware = fx2FirmwareLoader(broken.descriptor());
  plugBare("1-2");
  settle();
  EXPECT_EQ(list->getCount(), 0u);
  EXPECT_EQ(korvex_usb_sim_memory("1-2", 0, nullptr, 0x10000), 0u);
  EXPECT_EQ(korvex_usb_sim_control_count("1-2"), 0u);
}

TEST_F(HotPlugTest, ARescanCountsTheInstrumentsLoadingFirmware) {
  list->setUsbHotPlugDetectEnabled(false);
  plugBare("2-1");
  plugBare("2-2");
  plugWithFirmware("2-3");
  settle();
  EXPECT_EQ(list->getCount(), 0u);  // detection off: arrivals wait for a rescan
  EXPECT_EQ(monitor->update(), 2u);
  EXPECT_EQ(list->getCount(), 1u);
  // Both come back running their firmware.
  for (const char* path : {"2-1", "2-2"}) {
    ASSERT_EQ(korvex_usb_sim_unplug(path), 0);
    settle();
    plugWithFirmware(path);
  }
  settle();
  EXPECT_EQ(monitor->update(), 0u);
  EXPECT_EQ(list->getCount(), 3u);
  EXPECT_EQ(monitor->update(), 0u);  // listed instruments are not listed twice
  EXPECT_EQ(list->getCount(), 3u);
  // Removals count even with detection off.
  ASSERT_EQ(korvex_usb_sim_unplug("2-3"), 0);
  EXPECT_TRUE(waitForCount(2));
}

TEST_F(HotPlugTest, CreationFailuresAreListedWithTheirCode) {
  const struct {
    Creation creation;
    std::array<uint16_t, 4> version;
    OpenError error;
    uint32_t code;
    int loads;
  } cases[] = {
      {Creation::Ok, {2, 2, 38, 0}, OpenError::InvalidFirmware, 0, 1},
      {Creation::NoEeprom, {2, 2, 39, 0}, OpenError::InvalidEeprom, 0, 0},
      {Creation::InitFails, {2, 2, 39, 0}, OpenError::InitializationFailed, 10001, 0},
      {Creation::Throws, {2, 2, 39, 0}, OpenError::Other, 0, 0},
  };
  uint32_t listed = 0;
  for (const auto& c : cases) {
    creation = c.creation;
    firmwareLoads = 0;
    const std::string path = "3-" + std::to_string(listed + 1);
    plugWithFirmware(path.c_str(), kTestUsbProduct, c.version);
    ASSERT_TRUE(waitForCount(++listed));
    const auto item = list->getItemByIndex(listed - 1);
    EXPECT_EQ(item->getOpenError(), c.error) << listed;
    EXPECT_EQ(item->getOpenErrorCode(), c.code) << listed;
    EXPECT_EQ(firmwareLoads.load(), c.loads) << listed;
    EXPECT_EQ(item->getName(), "Test QV5");
    EXPECT_FALSE(item->hasOscilloscope());
    EXPECT_EQ(item->openOscilloscope(false), nullptr);
    if (c.error == OpenError::InvalidFirmware) {
      EXPECT_EQ(item->getFirmwareVersion().toString(), "2.2.38.0");
    }
  }
}

TEST_F(HotPlugTest, ForeignDevicesAndForeignRemovalsChangeNothing) {
  plugBare("4-1", kTestUsbProduct, 0x1234);  // another vendor
  plugWithFirmware("4-2", 99);               // no model has this product
  settle();
  EXPECT_EQ(list->getCount(), 0u);
  plugWithFirmware("4-3");
  ASSERT_TRUE(waitForCount(1));
  ASSERT_EQ(korvex_usb_sim_unplug("4-2"), 0);
  korvex_usb_device_list_item stranger{};
  stranger.id = 987654;
  monitor->removeDevice(stranger);
  settle();
  EXPECT_EQ(list->getCount(), 1u);
}

TEST_F(HotPlugTest, AMonitorDestroyedDuringItsCallbackWaitsForIt) {
  creation = Creation::WaitsForRelease;
  plugWithFirmware("5-1");
  {
    std::unique_lock lock(gate);
    ASSERT_TRUE(gateChanged.wait_for(lock, kHangBound, [this] { return entered; }));
  }
  std::atomic<bool> destroyed{false};
  std::thread owner([&] {
    monitor.reset();
    destroyed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(destroyed.load());
  {
    std::lock_guard lock(gate);
    released = true;
    gateChanged.notify_all();
  }
  owner.join();
  EXPECT_TRUE(waitForCount(1));  // the callback finished its work on a live monitor
  // Nothing reaches the destroyed monitor afterwards.
  creation = Creation::Ok;
  plugWithFirmware("5-2");
  settle();
  EXPECT_EQ(list->getCount(), 1u);
}

TEST_F(HotPlugTest, TestRowsAreFoundAfterTheFixedList) {
  DeviceInfoUSB second = model;
  second.usbProductId = 49;
  const DeviceModelInfo other{"Test B", "B", 18, 1, &second};
  DeviceInfoUSB first = model;
  first.usbProductId = 48;
  const DeviceModelInfo testRow{"Test A", "A", 18, 1, &first};
  DeviceInfoUSB shadowed = model;
  shadowed.usbProductId = 19;
  const DeviceModelInfo pd3{"Test PD3", "PD3", 18, 1, &shadowed};
  registerDeviceModel(testRow);
  registerDeviceModel(other);
  registerDeviceModel(pd3);
  EXPECT_EQ(findUsbDeviceModel(48), &testRow);
  EXPECT_EQ(findUsbDeviceModel(49), &other);
  EXPECT_EQ(findUsbDeviceModel(kTestUsbProduct), &row);
  EXPECT_EQ(findUsbDeviceModel(kTestUsbProduct + 1), nullptr);
  EXPECT_EQ(findUsbDeviceModel(19), usbModelList()[0].model);
  unregisterDeviceModel(testRow);
  unregisterDeviceModel(other);
  unregisterDeviceModel(pd3);
  EXPECT_EQ(findUsbDeviceModel(48), nullptr);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
