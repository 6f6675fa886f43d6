// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated FX2 instrument for the benchmarks: attached, plugged and opened as a controller.
#pragma once

#include <cstdint>
#include <memory>

namespace korvex::hw {
class FX2;
}

// Null when the USB library does not start or the device is not listed or does not open. With
// `qv5Board` the controller also carries the QV5 board's I2C devices. The caller ends the USB
// library and resets the simulator once done (CloseSimulatedFx2).
std::shared_ptr<korvex::hw::FX2> OpenSimulatedFx2(const char* path, uint16_t productId, bool qv5Board);
// Ends what OpenSimulatedFx2 began; the controller must be gone.
void CloseSimulatedFx2();
