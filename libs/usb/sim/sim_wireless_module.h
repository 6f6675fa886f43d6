// SPDX-License-Identifier: GPL-3.0-or-later
// A wireless trigger module on a simulated controller's I2C bus: two MCUs
// with 32-bit register files and an FPGA answering scripted status and timing
// values. The modules of all simulated instruments share one air: a latch
// strobe latches every module's count, a link-sync command links every module
// tuned like the sender.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace korvex::usb::sim {

class SimController;

struct SimWirelessModule {
  static constexpr uint8_t kMcuMain = 0x36;
  static constexpr uint8_t kMcuRadio = 0x37;
  static constexpr uint8_t kFpga = 0x38;

  static bool isModuleAddress(uint8_t address) { return address >= kMcuMain && address <= kFpga; }

  std::array<std::array<uint32_t, 16>, 2> mcu{};
  std::array<uint8_t, 3> pointer{};  // register selected at each address
  uint8_t typeCode = 1;
  uint8_t linkStatus = 0;
  uint32_t scriptedCount = 0;
  uint32_t latchedCount = 0;
  std::array<std::pair<uint32_t, uint8_t>, 2> timing{};  // registers 5 and 10: ticks, status
  std::map<std::pair<uint8_t, uint8_t>, uint32_t> transfers;
};

// Both answer 0 (the controller applies scripted failures before).
uint8_t wirelessModuleWrite(SimController& controller, uint8_t address, const uint8_t* data, size_t length);
uint8_t wirelessModuleRead(SimController& controller, uint8_t address, uint8_t* data, size_t length);

}  // namespace korvex::usb::sim
