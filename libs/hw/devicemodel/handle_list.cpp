#include "devicemodel/handle_list.h"

#include <utility>

#include "api/event_loop.h"

namespace korvex::hw {

HandleList::HandleList(EventLoop& eventLoop, uint32_t firstHandle) : eventLoop_(eventLoop), nextHandle_(firstHandle) {}

HandleList::~HandleList() = default;

uint32_t HandleList::nextFreeHandle() {
  uint32_t candidate = nextHandle_;
  do {
    if (candidate == 0) candidate = 1;  // 0 is never a handle
    nextHandle_ = candidate + 1;
    if (!entries_.contains(candidate)) return candidate;
    ++candidate;
  } while (true);
}

uint32_t HandleList::add(const std::shared_ptr<AbstractRefCountObject>& object) {
  if (!object) return 0;
  std::lock_guard lock(lock_);
  for (auto& [handle, entry] : entries_) {
    if (entry.object == object) {
      ++entry.useCount;
      return handle;
    }
  }
  const uint32_t handle = nextFreeHandle();
  // The slot may run on any thread and under other locks; it only posts.
  auto connection =
      object->removedSignal().connect([this, handle] { eventLoop_.post([this, handle] { eraseRemoved(handle); }); });
  entries_.emplace(handle, Entry{1, object, ScopedConnection(std::move(connection))});
  return handle;
}

std::optional<std::shared_ptr<AbstractRefCountObject>> HandleList::find(uint32_t handle) const {
  if (handle == 0) return std::nullopt;
  std::lock_guard lock(lock_);
  const auto it = entries_.find(handle);
  return it == entries_.end() ? nullptr : it->second.object;
}

bool HandleList::close(uint32_t handle) {
  if (handle == 0) return false;
  decltype(entries_)::node_type released;
  {
    std::lock_guard lock(lock_);
    const auto it = entries_.find(handle);
    if (it == entries_.end()) return false;
    if (--it->second.useCount > 0) return true;
    released = entries_.extract(it);
  }
  // The object may be destroyed here, outside the lock.
  return true;
}

void HandleList::eraseRemoved(uint32_t handle) {
  // Declared before the guard, so the object dies after the lock is released.
  decltype(entries_)::node_type released;
  std::lock_guard lock(lock_);
  released = entries_.extract(handle);
}

}  // namespace korvex::hw
