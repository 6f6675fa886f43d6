// SPDX-License-Identifier: GPL-3.0-or-later
// Board data of the QV5 that its calibration does not carry. The offset DAC
// and the resistance current source are DATA TO CONFIRM against a real board:
// their bus addresses, registers and steps are placeholders chosen so that the
// driver's rules can be exercised; nothing else depends on them.
#pragma once

#include <array>
#include <cstdint>

namespace korvex::hw::qv5board {

// Front-end relay and range byte of channels 1 and 2: register 2 of these expanders.
constexpr std::array<uint16_t, 2> kFrontEndBus = {0x21, 0x22};
constexpr uint8_t kFrontEndRegister = 2;

// To confirm: one 16-bit offset DAC per channel, code written big-endian to this register.
constexpr std::array<uint16_t, 2> kOffsetDacBus = {0x10, 0x11};
constexpr uint8_t kOffsetDacRegister = 0x30;

// To confirm: the resistance current source, a 12-bit DAC on the offset DAC's
// second register; its full scale in amperes is the channel's resistance
// calibration value 6, and the target current puts half the voltage range
// across the range's full-scale resistance.
constexpr uint8_t kCurrentDacRegister = 0x31;
constexpr uint32_t kCurrentDacCodeMax = 4095;

constexpr uint16_t kClockGeneratorBus = 0x70;
constexpr uint8_t kClockPageRegister = 255;
constexpr uint16_t kTemperatureBus = 0x4C;
constexpr uint16_t kThirdChannelControlBus = 0x23;
constexpr uint16_t kThirdChannelGainBus = 0x0C;
constexpr uint16_t kThirdChannelOffsetBus = 0x2C;
constexpr uint8_t kAdcSpiDevice = 2;

}  // namespace korvex::hw::qv5board
