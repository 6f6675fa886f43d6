#include "hardware/hardware_sleep.h"

#include <atomic>
#include <thread>

namespace korvex::hw {

namespace {

void realSleep(std::chrono::milliseconds duration) {
  // sleep_until goes on after a signal until the deadline has passed.
  std::this_thread::sleep_until(std::chrono::steady_clock::now() + duration);
}

std::atomic<HardwareSleep> installedSleep{&realSleep};

}  // namespace

void hardwareSleep(std::chrono::milliseconds duration) { installedSleep.load()(duration); }

HardwareSleep setHardwareSleep(HardwareSleep sleep) {
  return installedSleep.exchange(sleep != nullptr ? sleep : &realSleep);
}

}  // namespace korvex::hw
