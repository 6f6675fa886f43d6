/*
 * Holds the constant tables and finds the QV5 clock writes by mode. The three register lists are
 * built at compile time from two varying bytes each, and the lookup hands out a pointer into that
 * static table, so callers own nothing and the pointer stays valid.
 */
#include "hardware/model_tables.h"

#include <algorithm>

namespace korvex::hw {

namespace {

// Registers 0x33 and 0x35 to 0x3E; only 0x36 (divider) and the masked bit 4
// of 0x33 differ between the modes.
constexpr QV5ClockRegisters clockRegisters(uint8_t select, uint8_t divider) {
  return {{{0x33, select, 0x10},
           {0x35, 0x00, 0xFF},
           {0x36, divider, 0xFF},
           {0x37, 0x00, 0xFF},
           {0x38, 0x00, 0xFF},
           {0x39, 0x00, 0xFF},
           {0x3A, 0x00, 0xFF},
           {0x3B, 0x01, 0xFF},
           {0x3C, 0x00, 0xFF},
           {0x3D, 0x00, 0xFF},
           {0x3E, 0x00, 0xFF}}};
}

struct ClockMode {
  uint32_t key;
  QV5ClockRegisters registers;
};

// Key 2 has no entry, so looking it up gives null. Key 0 sets bit 4 of 0x33; keys 1 and 3 clear
// it.
constexpr std::array<ClockMode, 3> kQV5ClockModes = {{
    {0, clockRegisters(0x10, 0x00)},
    {1, clockRegisters(0x00, 0x03)},
    {3, clockRegisters(0x00, 0x08)},
}};

}  // namespace

const QV5ClockRegisters* findQV5ClockRegisters(uint32_t clockMode) {
  const auto found = std::find_if(kQV5ClockModes.begin(), kQV5ClockModes.end(),
                                  [clockMode](const ClockMode& mode) { return mode.key == clockMode; });
  return found == kQV5ClockModes.end() ? nullptr : &found->registers;
}

// The half level at 30 lies between two highs, the one at 80 between two lows. The last step lasts
// 119 - 110 = 9 units, the others 10.
constexpr std::array<RuntStep, 12> kRuntPattern = {
    {{0, 2}, {10, 0}, {20, 2}, {30, 1}, {40, 2}, {50, 0}, {60, 2}, {70, 0}, {80, 1}, {90, 0}, {100, 2}, {110, 0}}};

const Version& requiredQV6MainControllerVersion() {
  // Constructed on the first call, and once even when several threads arrive together.
  static const Version version(1, 0, 1, 0);
  return version;
}

const Version& requiredQV6ChannelControllerVersion() {
  static const Version version(2, 0, 2, 0);
  return version;
}

}  // namespace korvex::hw
