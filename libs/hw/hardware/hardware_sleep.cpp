#include "hardware/hardware_sleep.h"

#include <atomic>
#include <thread>

namespace korvex::hw {

namespace {

template <typename Duration>
void realSleep(Duration duration) {
  // sleep_until goes on after a signal until the deadline has passed.
  std::this_thread::sleep_until(std::chrono::steady_clock::now() + duration);
}

int64_t realMonotonicNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::atomic<MonotonicClock> installedClock{&realMonotonicNanoseconds};
std::atomic<HardwareSleep> installedSleep{&realSleep<std::chrono::milliseconds>};
std::atomic<HardwareShortSleep> installedShortSleep{&realSleep<std::chrono::microseconds>};

}  // namespace

void hardwareSleep(std::chrono::milliseconds duration) { installedSleep.load()(duration); }

HardwareSleep setHardwareSleep(HardwareSleep sleep) {
  return installedSleep.exchange(sleep != nullptr ? sleep : &realSleep<std::chrono::milliseconds>);
}

void hardwareShortSleep(std::chrono::microseconds duration) { installedShortSleep.load()(duration); }

HardwareShortSleep setHardwareShortSleep(HardwareShortSleep sleep) {
  return installedShortSleep.exchange(sleep != nullptr ? sleep : &realSleep<std::chrono::microseconds>);
}

int64_t monotonicNanoseconds() { return installedClock.load()(); }

MonotonicClock setMonotonicClock(MonotonicClock clock) {
  return installedClock.exchange(clock != nullptr ? clock : &realMonotonicNanoseconds);
}

}  // namespace korvex::hw
