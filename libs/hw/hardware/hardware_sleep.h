// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where drivers wait for an instrument to settle, so that tests
// can replace the waits and see them.
#pragma once

#include <chrono>
#include <cstdint>

namespace korvex::hw {

using HardwareSleep = void (*)(std::chrono::milliseconds duration);
using HardwareShortSleep = void (*)(std::chrono::microseconds duration);

// Waits the whole duration, going on after an interruption.
void hardwareSleep(std::chrono::milliseconds duration);
// Installs another sleep (null restores the real one); answers the previous.
HardwareSleep setHardwareSleep(HardwareSleep sleep);

// The sub-millisecond waits of polling loops, replaceable apart from the others.
void hardwareShortSleep(std::chrono::microseconds duration);
HardwareShortSleep setHardwareShortSleep(HardwareShortSleep sleep);

// Nanoseconds of the monotonic clock that timed decisions read, so that tests
// can advance it instead of waiting.
using MonotonicClock = int64_t (*)();
int64_t monotonicNanoseconds();
MonotonicClock setMonotonicClock(MonotonicClock clock);

}  // namespace korvex::hw
