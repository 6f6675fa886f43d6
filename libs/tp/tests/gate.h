// SPDX-License-Identifier: GPL-3.0-or-later
// Holds tasks on their workers until the test opens it, so that queue states are deterministic.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class Gate {
 public:
  // Task function: counts itself in, then blocks until the gate opens.
  static void hold(void* gate) { static_cast<Gate*>(gate)->enter(); }

  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

  bool wait_entered(uint64_t count, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return entered_ >= count; });
  }

 private:
  void enter() {
    std::unique_lock lock(mutex_);
    ++entered_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t entered_ = 0;
  bool open_ = false;
};
