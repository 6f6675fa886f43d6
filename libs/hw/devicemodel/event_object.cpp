#include "devicemodel/event_object.h"

#include <utility>

namespace korvex::hw {

EventObject::EventObject() {
  removedConnection_ = removedSignal().connect([this] { fireEvent(Event::Removed, 0); });
}

EventObject::~EventObject() = default;

void EventObject::fireEvent(Event event, uint32_t value) {
  std::lock_guard lock(callbackLock_);
  if (callback_) callback_(event, value);
}

void EventObject::setEventCallback(Callback callback) {
  std::lock_guard lock(callbackLock_);
  std::swap(callback_, callback);
  // The old callback dies under the lock, so nothing can still be calling it.
  callback = nullptr;
}

}  // namespace korvex::hw
