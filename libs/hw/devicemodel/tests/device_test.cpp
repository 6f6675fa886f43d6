/*
 * Drives an AbstractDevice from the hardware side and checks what reaches the application and how
 * long the device lives meanwhile. The tests connect a FakeOscilloscope to a device, trigger
 * events or removal on the fake, and observe the outcome through the event callback, the onEvent
 * hook or the destroyed signal. Deliveries may run outside the test's own thread, so promises and
 * futures mark the points at which a test may go on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "devicemodel/device.h"
#include "hardware/tests/fake_oscilloscope.h"

namespace korvex::hw::testing {
namespace {

using namespace std::chrono_literals;

// Runs a hook before handing the event to the base class, so a test can hold a delivery open at a
// known point.
class CountingDevice : public AbstractDevice {
 public:
  using AbstractDevice::AbstractDevice;
  // Disconnecting here stops deliveries while handled and onEvent still exist; in a base
  // destructor these members would already be gone.
  ~CountingDevice() override { disconnectHardwareEvents(); }
  void handleHardwareEvent(Event event, uint32_t value) override {
    ++handled;
    // Calling an empty std::function throws, so tests without a hook depend on this check.
    if (onEvent) onEvent();
    AbstractDevice::handleHardwareEvent(event, value);
  }
  std::atomic<int> handled{0};
  std::function<void()> onEvent;
};

TEST(AbstractDevice, HardwareRemovalMarksTheDeviceRemovedOnce) {
  auto hardware = std::make_shared<FakeOscilloscope>();
  auto device = std::make_shared<CountingDevice>(hardware);
  int removedEvents = 0;
  device->setEventCallback([&](Event event, uint32_t) { removedEvents += event == Event::Removed ? 1 : 0; });
  hardware->setRemoved();
  // The signal goes out a second time here, yet the application may see only one Removed event.
  hardware->emitRemoved();
  EXPECT_TRUE(device->isRemoved());
  EXPECT_EQ(removedEvents, 1);
}

TEST(AbstractDevice, ForwardsHardwareEventsToTheApplication) {
  auto hardware = std::make_shared<FakeOscilloscope>();
  auto device = std::make_shared<CountingDevice>(hardware);
  std::promise<std::pair<Event, uint32_t>> seen;
  device->setEventCallback([&](Event event, uint32_t value) { seen.set_value({event, value}); });
  hardware->raise(Event::EarthlockError, 4);
  auto future = seen.get_future();
  ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(future.get(), std::make_pair(Event::EarthlockError, 4U));
}

TEST(AbstractDevice, EventsAfterDestructionDoNotReachTheDevice) {
  auto hardware = std::make_shared<FakeOscilloscope>();
  auto device = std::make_shared<CountingDevice>(hardware);
  device.reset();
  hardware->eventDataReady();  // would touch freed memory if still connected
  hardware->setRemoved();
  EXPECT_TRUE(hardware->eventSignal().empty());
}

TEST(AbstractDevice, DestructionWaitsForAnEventBeingDelivered) {
  auto hardware = std::make_shared<FakeOscilloscope>();
  std::atomic<bool> finished{false};
  {
    CountingDevice device(hardware);  // not shared: nothing else keeps it alive
    std::promise<void> entered;
    device.onEvent = [&] {
      entered.set_value();
      std::this_thread::sleep_for(50ms);
      finished = true;
    };
    hardware->raise(Event::Triggered);
    // Leaving the scope only after the hook was entered makes the destructor meet a running
    // delivery. It has to block through the sleep, or finished would still be false below.
    entered.get_future().wait();
  }
  EXPECT_TRUE(finished);
}

TEST(AbstractDevice, SharedDeviceOutlivesTheEventBeingDelivered) {
  auto hardware = std::make_shared<FakeOscilloscope>();
  auto device = std::make_shared<CountingDevice>(hardware);
  std::promise<void> entered;
  std::promise<bool> finishedAtDestruction;
  std::atomic<bool> finished{false};
  device->onEvent = [&] {
    entered.set_value();
    std::this_thread::sleep_for(50ms);
    finished = true;
  };
  // Samples finished at the moment of destruction: true means the delivery kept the device alive
  // after reset() dropped the test's reference.
  device->destroyedSignal().connect([&] { finishedAtDestruction.set_value(finished); });
  hardware->raise(Event::Triggered);
  entered.get_future().wait();
  device.reset();
  auto result = finishedAtDestruction.get_future();
  ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(result.get());
}

TEST(AbstractDevice, DeviceMayBeReleasedFromItsOwnEventDelivery) {
  auto hardware = std::make_shared<FakeOscilloscope>();
  auto device = std::make_shared<CountingDevice>(hardware);
  std::promise<void> done;
  device->setEventCallback([&](Event, uint32_t) {
    // Drops the test's reference from inside the delivery, so a destructor that waited for this
    // same delivery would deadlock.
    device.reset();
    done.set_value();
  });
  hardware->raise(Event::Triggered);
  ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
  hardware->flush();
}

TEST(AbstractDevice, IdentityAndServiceRequestsComeFromTheHardware) {
  auto hardware = std::make_shared<FakeOscilloscope>();
  // Packs three fields into one word: 2024 in the upper 16 bits, 5 in bits 8 to 15 and 17 in the
  // low byte, which gives 0x07E80511.
  hardware->getDeviceInfo().calibrationDate = (2024U << 16) | (5U << 8) | 17U;
  CountingDevice device(hardware);
  EXPECT_EQ(device.getSerialNumber(), 12345U);
  EXPECT_EQ(device.getProductId(), 0x33U);
  EXPECT_EQ(device.getCalibrationDate(), (2024U << 16) | (5U << 8) | 17U);
  EXPECT_EQ(device.getName(), "Fake scope");
  EXPECT_EQ(device.getNameShort(), "FS");
  EXPECT_EQ(device.getNameSuffix(), "-X");
  EXPECT_EQ(device.objectIo(0xABCDEF, nullptr, 0, nullptr, nullptr), kIoUnknownCode);
  EXPECT_EQ(device.getHardware(), hardware);
  AbstractChannel channel(7);
  EXPECT_EQ(channel.getIndex(), 7);
}

}  // namespace
}  // namespace korvex::hw::testing
