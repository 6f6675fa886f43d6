#include "devicemodel/device.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace korvex::hw {

// Lets the device wait for event deliveries running on other threads before
// it goes. Shared with the slot, so a device destroyed from inside its own
// event delivery leaves the gate valid until the delivery returns.
struct AbstractDevice::EventGate {
  std::mutex mutex;
  std::condition_variable idle;
  bool closed = false;
  std::vector<std::thread::id> running;

  bool enter() {
    std::lock_guard lock(mutex);
    if (closed) return false;
    running.push_back(std::this_thread::get_id());
    return true;
  }

  void leave() {
    std::lock_guard lock(mutex);
    running.erase(std::find(running.begin(), running.end(), std::this_thread::get_id()));
    idle.notify_all();
  }

  // A delivery on the closing thread itself cannot be waited for.
  void close() {
    std::unique_lock lock(mutex);
    closed = true;
    const auto self = std::this_thread::get_id();
    idle.wait(lock, [&] { return std::all_of(running.begin(), running.end(), [&](auto id) { return id == self; }); });
  }
};

namespace {

bool isEmpty(const std::weak_ptr<AbstractRefCountObject>& weak) {
  const std::weak_ptr<AbstractRefCountObject> none;
  return !weak.owner_before(none) && !none.owner_before(weak);
}

// Runs fn only while the gate is open, and lets the gate wait for it. A
// shared device is held for the length of the call, so an application that
// lets go of it from its own event callback destroys it only afterwards.
template <typename Fn>
auto gated(AbstractDevice* device, std::shared_ptr<AbstractDevice::EventGate> gate, Fn fn) {
  return [device, gate = std::move(gate), fn = std::move(fn)](auto... args) {
    if (!gate->enter()) return;
    struct Leave {
      AbstractDevice::EventGate& gate;
      ~Leave() { gate.leave(); }
    } leave{*gate};
    const std::weak_ptr<AbstractRefCountObject> weak = device->weak_from_this();
    const std::shared_ptr<AbstractRefCountObject> self = weak.lock();
    // Shared once but no longer: the device is on its way out.
    if (!self && !isEmpty(weak)) return;
    fn(args...);
  };
}

}  // namespace

AbstractDevice::AbstractDevice(std::shared_ptr<AbstractHardware> hardware)
    : hardware_(std::move(hardware)),
      eventGate_(std::make_shared<EventGate>()),
      deviceInfo_(&hardware_->getDeviceInfo()) {
  // setRemoved reports only the first removal, however often the hardware
  // signals it.
  removedConnection_ = hardware_->removedSignal().connect(gated(this, eventGate_, [this] { setRemoved(); }));
  eventConnection_ = hardware_->eventSignal().connect(
      gated(this, eventGate_, [this](Event event, uint32_t value) { handleHardwareEvent(event, value); }));
}

AbstractDevice::~AbstractDevice() {
  disconnectHardwareEvents();
  hardware_.reset();
}

void AbstractDevice::disconnectHardwareEvents() {
  eventConnection_.disconnect();
  removedConnection_.disconnect();
  eventGate_->close();
}

void AbstractDevice::handleHardwareEvent(Event event, uint32_t value) { fireEvent(event, value); }

uint32_t AbstractDevice::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                  uint32_t* outputSize) {
  return hardware_->objectIo(code, input, inputSize, output, outputSize);
}

}  // namespace korvex::hw
