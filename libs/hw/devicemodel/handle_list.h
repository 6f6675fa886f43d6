// SPDX-License-Identifier: GPL-3.0-or-later
// The table that maps the application's 32-bit handles to shared objects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "devicemodel/removable.h"

namespace korvex::hw {

class EventLoop;

class HandleList {
 public:
  // The loop runs the removal of objects that report themselves removed; it
  // must stop before the list goes. Handles are issued from firstHandle on.
  explicit HandleList(EventLoop& eventLoop, uint32_t firstHandle = 1);
  ~HandleList();
  HandleList(const HandleList&) = delete;
  HandleList& operator=(const HandleList&) = delete;

  // The object's handle, made on its first grant; 0 for a null object.
  uint32_t add(const std::shared_ptr<AbstractRefCountObject>& object);
  // No value for handle 0; a null object for a handle without an entry
  // (never issued, closed or removed).
  std::optional<std::shared_ptr<AbstractRefCountObject>> find(uint32_t handle) const;
  // Gives one grant back; false for handle 0 and for a handle without an entry.
  bool close(uint32_t handle);

 private:
  struct Entry {
    uint64_t useCount = 0;
    std::shared_ptr<AbstractRefCountObject> object;
    ScopedConnection removalConnection;
  };

  uint32_t nextFreeHandle();
  void eraseRemoved(uint32_t handle);

  EventLoop& eventLoop_;
  uint32_t nextHandle_;
  std::map<uint32_t, Entry> entries_;
  mutable std::mutex lock_;
};

}  // namespace korvex::hw
