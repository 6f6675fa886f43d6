// SPDX-License-Identifier: GPL-3.0-or-later
// The combination interface of a simulated instrument: an I2C register device
// with two connector lines. A line set as an output reads what it drives; a
// released one reads what its cable peer drives; anything else reads low.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace korvex::usb::sim {

class SimController;
struct SimI2cDevice;

struct SimLinkExpander {
  uint8_t pinRegister = 0;        // reads the pin states
  uint8_t latchRegister = 0;      // the levels the outputs drive
  uint8_t directionRegister = 0;  // one bit per pin
  bool directionSetIsOutput = false;
  std::array<uint16_t, 2> lineBits{};
};

// One end of a cable at a line of the controller's expander.
struct SimCableEnd {
  std::weak_ptr<SimController> peer;
  uint8_t peerLine = 0;
};

SimLinkExpander qv5LinkExpander();  // at 0x27
SimLinkExpander qv6LinkExpander();  // at 0x34

// The 16-bit word a read of the pin register answers; the other bits come
// from the device's memory.
uint16_t linkPinWord(const SimController& controller, const SimLinkExpander& expander, const SimI2cDevice& device);
// The level the controller drives on its line; none when the line is released
// or the controller has no expander.
std::optional<bool> linkDrivenLevel(const SimController& controller, uint8_t line);

}  // namespace korvex::usb::sim
