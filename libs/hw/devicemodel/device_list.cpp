/*
 * Keeps a locked list of device items and reports its changes from the event loop. Adding or
 * erasing an item marks the list as changed between beginUpdate and finishUpdate, and the end of
 * the outermost update posts a notify job unless one is already waiting. That job compares a
 * snapshot of the list with what was last reported, then emits removals before additions. The lock
 * guards the items and their signal connections, and is not held while listeners are called.
 */
#include "devicemodel/device_list.h"

#include <algorithm>
#include <utility>

#include "api/event_loop.h"

namespace korvex::hw {

DeviceList::DeviceList(EventLoop& eventLoop) : eventLoop_(eventLoop) {}

DeviceList::~DeviceList() {
  std::lock_guard lock(lock_);
  removedConnections_.clear();
  canOpenConnections_.clear();
}

void DeviceList::beginUpdate() { ++updateCount_; }

void DeviceList::endUpdate() { finishUpdate(); }

// Updates nest: only the call that brings the count back to 0 goes on, and only if something
// changed. Each beginUpdate therefore needs exactly one matching end, or no further round is
// posted.
void DeviceList::finishUpdate() {
  if (--updateCount_ != 0 || !changedFlag_.exchange(false)) return;
  // A round that has not begun yet tells this change too: a server that drops its hundreds of
  // instruments one by one costs one round, not one for each.
  if (!roundPosted_.exchange(true)) eventLoop_.post([this] { notify(); });
}

void DeviceList::add(const Item& item) {
  if (!item) return;
  beginUpdate();
  // Item signals fire on any thread; the slots only post jobs.
  ScopedConnection removed(
      item->removedSignal().connect([this, item] { eventLoop_.post([this, item] { removeListed(item); }); }));
  ScopedConnection canOpen(item->canOpenChangedSignal().connect(
      [this](const AbstractDeviceListItem& changed, DeviceType type) { canOpenChanged(changed, type); }));
  {
    std::lock_guard lock(lock_);
    removedConnections_[item] = std::move(removed);
    canOpenConnections_[item] = std::move(canOpen);
    items_.push_back(item);
    changedFlag_ = true;
  }
  finishUpdate();
  int32_t pending = pendingAdditions_.load();
  // Counts down only while positive, so additions nobody waits for leave it at 0. The variable
  // ends up with the value before the decrement: with 3 awaited, the additions see 3, 2 and 1, and
  // the one that sees 1 wakes the waiter.
  while (pending > 0 && !pendingAdditions_.compare_exchange_weak(pending, pending - 1)) {
  }
  if (pending == 1) additions_.set();
}

// The caller must hold the lock. The returned pointer keeps the item alive past the erasures, so
// the caller decides when it is released.
DeviceList::Item DeviceList::eraseAt(size_t position) {
  if (position >= items_.size()) return nullptr;
  beginUpdate();
  Item item = items_[position];
  removedConnections_.erase(item);
  canOpenConnections_.erase(item);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
  changedFlag_ = true;
  finishUpdate();
  return item;
}

void DeviceList::removeListed(const Item& item) {
  // Declared before the lock guard and so destroyed after it: if this is the last reference, the
  // item goes with the lock already released.
  Item erased;
  std::lock_guard lock(lock_);
  const auto it = std::find(items_.begin(), items_.end(), item);
  if (it != items_.end()) erased = eraseAt(static_cast<size_t>(it - items_.begin()));
}

void DeviceList::remove(const Item& item) { removeListed(item); }

void DeviceList::removeUnusedDevices() {
  beginUpdate();
  std::vector<Item> erased;
  {
    std::lock_guard lock(lock_);
    // After an erasure the next item slides into the same position, so the index advances only
    // past items that stay.
    for (size_t i = 0; i < items_.size();) {
      if (items_[i]->isRemovable() && !items_[i]->isAnyInUse()) {
        erased.push_back(eraseAt(i));
      } else {
        ++i;
      }
    }
  }
  erased.clear();
  finishUpdate();
}

// Takes the lock anew for each item, so items are released outside it and ones added meanwhile are
// removed too. The outer update merges all removals into one change.
void DeviceList::removeAll() {
  beginUpdate();
  while (true) {
    Item first;
    {
      std::lock_guard lock(lock_);
      if (items_.empty()) break;
      first = items_.front();
    }
    remove(first);
  }
  finishUpdate();
}

uint32_t DeviceList::getCount() const {
  std::lock_guard lock(lock_);
  return static_cast<uint32_t>(items_.size());
}

DeviceList::Item DeviceList::getItemByIndex(uint32_t index) const {
  std::lock_guard lock(lock_);
  return index < items_.size() ? items_[index] : nullptr;
}

template <typename Match>
DeviceList::Item DeviceList::findItem(Match match) const {
  std::lock_guard lock(lock_);
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return match(*item); });
  return it != items_.end() ? *it : nullptr;
}

DeviceList::Item DeviceList::getItemBySerialNumber(uint32_t serialNumber) const {
  // Zero never matches, so an item that reports 0 cannot be found by it.
  if (serialNumber == 0) return nullptr;
  return findItem([=](const AbstractDeviceListItem& item) { return item.getSerialNumber() == serialNumber; });
}

DeviceList::Item DeviceList::getItemByProductId(uint32_t productId) const {
  if (productId == 0) return nullptr;
  return findItem([=](const AbstractDeviceListItem& item) { return item.getProductId() == productId; });
}

void DeviceList::waitForAdditions(uint32_t count, double timeout) {
  if (count == 0) return;
  additions_.reset();
  // Capped so that a huge count does not turn negative, which add would treat as nobody waiting.
  // The event is reset first, so an earlier wake-up does not end this wait.
  pendingAdditions_ = static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX));
  additions_.wait(timeout);
}

void DeviceList::canOpenChanged(const AbstractDeviceListItem& item, DeviceType type) {
  // The serial number is copied now because the item may be gone by the time the job runs.
  eventLoop_.post(
      [this, serialNumber = item.getSerialNumber(), type] { deviceCanOpenChanged_.emit(serialNumber, type); });
}

void DeviceList::notify() {
  // Changes finished from here on post a round of their own.
  roundPosted_.store(false);
  changed_.emit();
  // A newer change is pending and has posted its own round.
  if (changedFlag_.load()) return;
  std::vector<Item> snapshot;
  {
    std::lock_guard lock(lock_);
    snapshot = items_;
  }
  // Identity is the item object: one that left and came back as a new item
  // is told as removed and then added. Sorted addresses keep a round near
  // linear, as servers may list thousands of instruments.
  std::vector<const AbstractDeviceListItem*> listed;
  listed.reserve(snapshot.size());
  for (const Item& item : snapshot) listed.push_back(item.get());
  std::sort(listed.begin(), listed.end());
  std::vector<const AbstractDeviceListItem*> stillListed;
  for (const Reported& record : reported_) {
    // An expired pointer counts as removed. The record carries its own serial number, types and
    // product id, so the removal can still be told without the item.
    const Item item = record.item.lock();
    if (item && std::binary_search(listed.begin(), listed.end(), item.get())) {
      stillListed.push_back(item.get());
    } else {
      deviceRemoved_.emit(record.serialNumber, record.types, record.productId);
    }
  }
  std::sort(stillListed.begin(), stillListed.end());
  for (const Item& item : snapshot) {
    if (!std::binary_search(stillListed.begin(), stillListed.end(), item.get())) deviceAdded_.emit(item);
  }
  // Built from the snapshot rather than the live list, so a change made during this round still
  // shows up as a difference in the next.
  std::vector<Reported> now;
  now.reserve(snapshot.size());
  for (const Item& item : snapshot) {
    now.push_back({item, item->getSerialNumber(), item->getTypes(), item->getProductId()});
  }
  reported_ = std::move(now);
}

}  // namespace korvex::hw
