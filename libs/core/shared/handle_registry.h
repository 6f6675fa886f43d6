// SPDX-License-Identifier: GPL-3.0-or-later
// Handles that a library gives out to callers as raw pointers: a call with a
// handle the library did not give out, or one already deleted, answers the
// library's invalid-handle status instead of touching freed memory. Shared,
// header only, by every korvex library.
#pragma once

#include <mutex>
#include <unordered_set>

namespace korvex {

template <typename Handle>
class HandleRegistry {
 public:
  void add(const Handle* handle) {
    std::lock_guard lock(lock_);
    live_.insert(handle);
  }
  // Runs read(handle) under the registry's lock, so a racing delete cannot
  // free the handle meanwhile; false when it is not live.
  template <typename Read>
  bool read(const Handle* handle, Read read) {
    std::lock_guard lock(lock_);
    if (live_.count(handle) == 0) return false;
    read(*handle);
    return true;
  }
  // False when it was not live; only one of two racing deletes wins.
  bool remove(const Handle* handle) {
    std::lock_guard lock(lock_);
    return live_.erase(handle) != 0;
  }

 private:
  std::mutex lock_;
  std::unordered_set<const Handle*> live_;
};

}  // namespace korvex
