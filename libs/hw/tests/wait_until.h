// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting in tests for what another thread does, bounded only against a hang.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace korvex::hw::test {

// Longer than any wait for an event takes on a loaded machine: only a hang reaches it.
constexpr std::chrono::seconds kHangBound{60};

// True once the condition holds; gives up after the bound.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = kHangBound) {
  const auto limit = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace korvex::hw::test
