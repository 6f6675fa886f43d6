// The one place where drivers wait for an instrument to settle, so that tests
// can replace the waits and see them.
#pragma once

#include <chrono>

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

}  // namespace korvex::hw
