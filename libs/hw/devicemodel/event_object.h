// SPDX-License-Identifier: GPL-3.0-or-later
// A handle-addressed object with one application callback for its events;
// its own removal reaches the callback as the removed event.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "devicemodel/event.h"
#include "devicemodel/removable.h"

namespace korvex::hw {

class EventObject : public AbstractRefCountObject {
 public:
  using Callback = std::function<void(Event, uint32_t)>;

  EventObject();
  ~EventObject() override;

  // Calls are serialised per object; a callback must not call back into
  // fireEvent or setEventCallback of its own object.
  void fireEvent(Event event, uint32_t value);
  // An empty callback switches delivery off; a running call finishes first.
  void setEventCallback(Callback callback);

 private:
  ScopedConnection removedConnection_;
  std::mutex callbackLock_;
  Callback callback_;
};

}  // namespace korvex::hw
