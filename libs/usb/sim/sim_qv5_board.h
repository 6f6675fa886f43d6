// The I2C devices around a QV5's FX2 controller.
#pragma once

namespace korvex::usb::sim {

class SimController;

void addQv5Board(SimController& controller);

}  // namespace korvex::usb::sim
