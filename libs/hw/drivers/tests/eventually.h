// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for what the library's threads do with the simulated instruments.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace korvex::hw::usb_testing {

// Polls until done() or ten seconds passed.
inline bool eventually(const std::function<bool()>& done) {
  // A generous bound: under a loaded machine the simulated controller answers late.
  for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

}  // namespace korvex::hw::usb_testing
