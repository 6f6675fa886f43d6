// SPDX-License-Identifier: GPL-3.0-or-later
// The I2C transfers to a wireless trigger module, carried by the instrument's
// service requests, and the tables of its radio bands and PHYs.
#pragma once

#include <cstdint>
#include <optional>

namespace korvex::hw {

class AbstractHardware;

namespace wireless {

constexpr uint8_t kMcuMain = 0x36;
constexpr uint8_t kMcuRadio = 0x37;
constexpr uint8_t kFpga = 0x38;
constexpr double kFpgaTicksPerSecond = 100500000.0;

// Both answer false on any failure, a short read included.
bool readBytes(AbstractHardware& hardware, uint8_t address, uint8_t reg, uint8_t* out, uint32_t size);
bool writeValue(AbstractHardware& hardware, uint8_t address, uint8_t reg, uint32_t value);

// Throwing forms with the link's error texts.
uint32_t readMcu(AbstractHardware& hardware, uint8_t address, uint8_t reg);
void writeMcu(AbstractHardware& hardware, uint8_t address, uint8_t reg, uint32_t value);
void readFpga(AbstractHardware& hardware, uint8_t reg, uint8_t* out, uint32_t size);

// The module type of FPGA type code; throws "Invalid" outside the table.
uint32_t moduleTypeOfCode(uint8_t code);
// The frequency in Hz of a channel of a module type; none for channels above
// 3 or an unknown type.
std::optional<uint32_t> channelFrequency(uint32_t moduleType, uint32_t channel);
bool isPhyAllowed(uint32_t moduleType, uint32_t phy);
// 0 for PHYs above 8.
uint32_t triggerTimingLimitMicroseconds(uint32_t phy);
uint32_t fixedTriggerDelayNanoseconds(uint32_t phy, uint32_t moduleType);
// One of 16 distinct identifiers, by the low 4 bits of number.
uint32_t networkIdOf(uint32_t number);

}  // namespace wireless
}  // namespace korvex::hw
