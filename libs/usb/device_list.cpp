/*
 * Keeps entries for the listed devices on the bus and tells registered callbacks of arrivals and
 * departures. Single notices and full rescans both edit entries_ under mutex_ and post their
 * events under the same lock, so events are queued in the order of the changes. The queue then
 * calls the callbacks without a lock. Opening an entry gets a connection from the active backend
 * and remembers the device weakly, so that the entry's end can mark that device as removed.
 */
#include "device_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>

#include "device.h"
#include "device_filter.h"
#include "status.h"

namespace korvex::usb {

namespace {

// Incremented before use, so the first entry gets id 1, and a device that comes back gets a new
// id.
std::atomic<uint64_t> g_lastItemId{0};

constexpr const char* kUdevRule = "/etc/udev/rules.d/70-lumetra-instruments.rules";

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

AbstractDeviceListItem::AbstractDeviceListItem(uint16_t vendorId, uint16_t productId)
    : id_(++g_lastItemId), vendorId_(vendorId), productId_(productId) {}

AbstractDeviceListItem::~AbstractDeviceListItem() {
  if (auto device = opened_.lock()) device->setRemoved();
}

// Without this line the instrument simply never appears to a user who lacks the rule.
void DeviceListItemUsb::reportAccessDenied() const {
  std::fprintf(stderr,
               "libkorvex-usb: no access to USB device %s (%04x:%04x); the udev rule %s grants it "
               "(see README, \"USB access\")\n",
               path_.c_str(), vendorId(), productId(), kUdevRule);
}

DeviceListItemUsb::DeviceListItemUsb(const PresentDevice& device)
    : AbstractDeviceListItem(device.vendorId, device.productId), path_(lowered(device.path)) {}

int32_t DeviceListItemUsb::open(std::shared_ptr<AbstractDevice>& device, DeviceEventCallable callback) {
  // Covers both the check and the assignment to opened_; otherwise two threads could each find it
  // expired and open the device twice.
  std::lock_guard lock(openMutex_);
  // The interface is claimed by the device already open: a second object on
  // it would fight the first over every pipe.
  if (!opened_.expired()) return kUnknownError;
  // Stands if the backend fails without giving a reason, which then ends in kUnknownError.
  OpenError error = OpenError::Failed;
  std::unique_ptr<Connection> connection = activeBackend().open(path_, error);
  if (!connection && error == OpenError::AccessDenied) {
    reportAccessDenied();
    return kAccessDenied;
  }
  if (!connection) return kUnknownError;
  try {
    device = DeviceUsb::create(std::move(connection), std::move(callback));
  } catch (...) {
    return kUnknownError;
  }
  // The entry does not hold the device open: when the last owner lets go, opened_ expires and the
  // entry can be opened again.
  opened_ = device;
  return kSuccess;
}

DeviceList::DeviceList() : callbacks_(std::make_shared<Callbacks>()) {
  queue_ = std::make_shared<EventQueue<DeviceListEvent>>([callbacks = callbacks_](DeviceListEvent event) {
    // Because deliveries work on a copy, a callback deregistered during one can still be called
    // for that event. Callbacks run in ascending id order.
    std::map<uint32_t, Callback> copy;
    {
      std::lock_guard lock(callbacks->mutex);
      copy = callbacks->byId;
    }
    // Without a lock: a callback may register, deregister or call any export.
    for (const auto& [id, callback] : copy) callback(event.kind, event.item);
  });
  queue_->start("usb-devicelist");
}

DeviceList::~DeviceList() {
  {
    // Emptied first, so events whose delivery has not begun reach no callback while the queue
    // stops.
    std::lock_guard lock(callbacks_->mutex);
    callbacks_->byId.clear();
  }
  queue_->stop();
  queue_.reset();
  // The entries are released at the end of the function, after mutex_: the last release of an
  // entry runs setRemoved on its open device, which posts an event.
  std::list<DeviceListItemPtr> entries;
  {
    std::lock_guard lock(mutex_);
    entries.swap(entries_);
  }
}

DeviceListItemPtr DeviceList::findByPath(const std::string& path) const {
  for (const auto& entry : entries_) {
    const auto* item = dynamic_cast<const DeviceListItemUsb*>(entry.get());
    if (item != nullptr && strcasecmp(item->path().c_str(), path.c_str()) == 0) return entry;
  }
  return nullptr;
}

void DeviceList::addInterface(const PresentDevice& device) {
  if (!isListedDevice(device.vendorId, device.productId)) return;
  auto item = std::make_shared<DeviceListItemUsb>(device);
  entries_.push_back(item);
  queue_->post({KORVEX_USB_DEVICE_LIST_EVENT_ADDED, std::move(item)});
}

// True for a path that left after the count was taken. With a count of 4, a path whose latest
// departure is number 5 is held back, while one that left as number 3 may be listed.
bool DeviceList::leftSince(const std::string& path, uint64_t departures) const {
  const auto found = departedAt_.find(lowered(path));
  return found != departedAt_.end() && found->second > departures;
}

void DeviceList::rescan() {
  uint64_t departuresBefore = 0;
  {
    std::lock_guard lock(mutex_);
    departuresBefore = departures_;
  }
  // Read without the lock, so notices go on meanwhile. A device that left
  // since would be listed again with nothing left to remove it; one that came
  // back is listed by its arrival notice.
  const std::vector<PresentDevice> present = activeBackend().presentDevices();
  std::lock_guard lock(mutex_);
  for (const PresentDevice& device : present)
    if (!findByPath(device.path) && !leftSince(device.path, departuresBefore)) addInterface(device);
}

void DeviceList::addPresent(const PresentDevice& device) {
  std::lock_guard lock(mutex_);
  if (!findByPath(device.path)) addInterface(device);
}

void DeviceList::removeInterface(const std::string& path) {
  std::lock_guard lock(mutex_);
  // Recorded even for a path that is not in the list, since a rescan under way may have read it
  // and be about to add it.
  departedAt_[lowered(path)] = ++departures_;
  DeviceListItemPtr item = findByPath(path);
  if (!item) return;
  entries_.remove(item);
  // The event shares ownership, so the entry's destructor, and with it the removal mark on an open
  // device, waits at least until the event has been dealt with.
  queue_->post({KORVEX_USB_DEVICE_LIST_EVENT_REMOVED, std::move(item)});
}

std::vector<DeviceListItemPtr> DeviceList::entries() const {
  std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

uint32_t DeviceList::registerCallback(Callback callback) {
  std::lock_guard lock(callbacks_->mutex);
  // Ids start at 0, so 0 is a valid registration and not a sign of none.
  const uint32_t id = callbacks_->nextId++;
  callbacks_->byId.emplace(id, std::move(callback));
  return id;
}

void DeviceList::deregisterCallback(uint32_t id) {
  std::lock_guard lock(callbacks_->mutex);
  callbacks_->byId.erase(id);
}

}  // namespace korvex::usb
