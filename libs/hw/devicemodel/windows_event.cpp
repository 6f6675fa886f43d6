#include "devicemodel/windows_event.h"

#include <chrono>
#include <cmath>

namespace korvex::hw {

WindowsEvent::WindowsEvent(bool autoReset) : autoReset_(autoReset) {}

void WindowsEvent::set() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_all();
}

void WindowsEvent::reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

int WindowsEvent::wait(double seconds) {
  // The longest finite wait; one more would mean no limit.
  constexpr double kLongestMilliseconds = 4294967294.0;
  if (std::isnan(seconds)) return -1;
  std::unique_lock lock(mutex_);
  const auto isSignalled = [this] { return signalled_; };
  if (seconds < 0) {
    changed_.wait(lock, isSignalled);
  } else {
    const auto ms = static_cast<int64_t>(std::fmin(std::ceil(seconds * 1000.0), kLongestMilliseconds));
    if (!changed_.wait_for(lock, std::chrono::milliseconds(ms), isSignalled)) return 0;
  }
  if (autoReset_) signalled_ = false;
  return 1;
}

}  // namespace korvex::hw
