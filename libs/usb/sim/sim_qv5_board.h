// SPDX-License-Identifier: GPL-3.0-or-later
// The I2C devices around a QV5's FX2 controller.
#pragma once

#include <cstdint>

namespace korvex::usb::sim {

class SimController;
class SimDevice;

void addQv5Board(SimController& controller);
// The generator's engine: register 71 = 0 stops it, a start byte runs it, and
// an armed burst reports its end on the event pipe.
void qv5RegisterWritten(SimController& controller, SimDevice& device, uint16_t address, uint8_t value);
void qv5RegisterRead(SimController& controller, uint16_t address);

}  // namespace korvex::usb::sim
