// SPDX-License-Identifier: GPL-3.0-or-later
// A user callback with its user data, replaced or cleared only while no call
// of it runs on another thread, so nothing is called with a pair after it
// was replaced.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace korvex::nw {

template <typename Fn>
class CallbackSlot {
 public:
  void set(Fn fn, void* user) {
    std::unique_lock lock(lock_);
    // A callback that replaces itself must not wait for its own return.
    idle_.wait(lock, [this] { return running_ == std::thread::id() || running_ == std::this_thread::get_id(); });
    fn_ = fn;
    user_ = user;
  }

  // False when no callback is set; call(fn, user) runs outside the lock.
  template <typename Call>
  bool invoke(Call&& call) {
    std::unique_lock lock(lock_);
    if (fn_ == nullptr) return false;
    const Fn fn = fn_;
    void* const user = user_;
    running_ = std::this_thread::get_id();
    lock.unlock();
    call(fn, user);
    lock.lock();
    running_ = std::thread::id();
    idle_.notify_all();
    return true;
  }

 private:
  std::mutex lock_;
  std::condition_variable idle_;
  Fn fn_ = nullptr;
  void* user_ = nullptr;
  std::thread::id running_;
};

}  // namespace korvex::nw
