// SPDX-License-Identifier: GPL-3.0-or-later
// An event that threads wait on: signalled and reset by hand, or reset
// automatically when it lets one wait through.
#pragma once

#include <condition_variable>
#include <mutex>

namespace korvex::hw {

class WindowsEvent {
 public:
  explicit WindowsEvent(bool autoReset);
  WindowsEvent(const WindowsEvent&) = delete;
  WindowsEvent& operator=(const WindowsEvent&) = delete;

  void set();
  void reset();
  // Below 0 waits without limit; else the time rounded up to whole
  // milliseconds, at most 4294967294. 1 signalled, 0 timed out, -1 failed
  // (a time that is not a number).
  int wait(double seconds);

 private:
  const bool autoReset_;
  bool signalled_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace korvex::hw
