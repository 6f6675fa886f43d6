/*
 * Carries register transfers to a module's three I2C addresses as service requests of the
 * instrument, and holds the lookup tables for bands, PHYs and network ids. Reads and writes exist
 * in two layers: the lower one folds every failure into false, and the upper one turns that false
 * into an exception with a fixed text. Nothing here keeps state or locks, so callers that need
 * ordered transfers must serialise them.
 */
#include "combined/wireless_module_bus.h"

#include <array>
#include <stdexcept>

#include "hardware/hardware_root.h"
#include "little_endian.h"

namespace korvex::hw::wireless {
namespace {

constexpr uint32_t kIoI2cWrite = 0x4000A;
constexpr uint32_t kIoI2cWriteRead = 0x4000C;

constexpr std::array<uint32_t, 16> kNetworkIdTable{
    0x2C7A51E3, 0x5B19D04F, 0x13E8A6C2, 0x7F4035B9, 0x46D2E87A, 0x0A9B3F16, 0x68C5147D, 0x31F7A0E8,
    0x57A36C91, 0x1D804BF5, 0x72E9D836, 0x24B6170C, 0x6F1DC25A, 0x0E53F9A7, 0x4BA8063D, 0x3906E4D2};

struct PhyConstants {
  uint32_t limitMicroseconds;
  uint32_t delayNanoseconds;
};
// Indexed by PHY number, 0 to 8; the order of the rows is the key.
constexpr std::array<PhyConstants, 9> kPhyConstants{{{1500, 1730865},
                                                     {500, 440690},
                                                     {400, 296300},
                                                     {400, 226915},
                                                     {300, 181335},
                                                     {1500, 1730314},
                                                     {1500, 1730314},
                                                     {500, 440539},
                                                     {500, 440539}}};
// Replaces the 440690 ns of row 1 when the module is type 2.
constexpr uint32_t kPhy1DelayType2 = 440140;

}  // namespace

bool readBytes(AbstractHardware& hardware, uint8_t address, uint8_t reg, uint8_t* out, uint32_t size) {
  const uint8_t request[2] = {address, reg};
  uint32_t answered = size;
  try {
    // The size comes back through answered, so a read that succeeds with fewer bytes still counts
    // as failed. The contents of out are then not to be used.
    return hardware.objectIo(kIoI2cWriteRead, request, sizeof request, out, &answered) == kIoDone && answered == size;
  } catch (const std::exception&) {
    return false;
  }
}

// The value always travels as four bytes, lowest first, behind the address and register:
// 0x01020304 goes out as 04 03 02 01.
bool writeValue(AbstractHardware& hardware, uint8_t address, uint8_t reg, uint32_t value) {
  const uint8_t request[6] = {address,
                              reg,
                              static_cast<uint8_t>(value),
                              static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 24)};
  try {
    return hardware.objectIo(kIoI2cWrite, request, sizeof request, nullptr, nullptr) == kIoDone;
  } catch (const std::exception&) {
    return false;
  }
}

uint32_t readMcu(AbstractHardware& hardware, uint8_t address, uint8_t reg) {
  uint8_t bytes[4] = {};
  if (!readBytes(hardware, address, reg, bytes, 4)) throw std::runtime_error("Failed to read MCU register");
  return readLe32(bytes);
}

void writeMcu(AbstractHardware& hardware, uint8_t address, uint8_t reg, uint32_t value) {
  if (!writeValue(hardware, address, reg, value)) throw std::runtime_error("Failed to write MCU register");
}

void readFpga(AbstractHardware& hardware, uint8_t reg, uint8_t* out, uint32_t size) {
  if (!readBytes(hardware, kFpga, reg, out, size)) throw std::runtime_error("Failed to read FPGA register");
}

// Codes and types run in different orders, so a raw code must never be used as a type: code 3 is
// type 0, and code 0 is type 2.
uint32_t moduleTypeOfCode(uint8_t code) {
  switch (code) {
    case 3: return 0;
    case 1: return 1;
    case 0: return 2;
    default: throw std::runtime_error("Invalid");
  }
}

std::optional<uint32_t> channelFrequency(uint32_t moduleType, uint32_t channel) {
  static constexpr uint32_t k433[4] = {433125000, 433475000, 434325000, 434725000};
  static constexpr uint32_t k868[4] = {868100000, 868300000, 868500000, 869500000};
  if (channel > 3) return std::nullopt;
  switch (moduleType) {
    case 0: return k433[channel];
    case 1: return k868[channel];
    // Evenly spaced by 200 kHz, so no table is needed: channel 3 gives 904500000 Hz.
    case 2: return 903900000 + 200000 * channel;
    default: return std::nullopt;
  }
}

// Type 0 gets PHYs 5 to 8, and every other type 0 to 4, so no PHY is shared between the two
// groups.
bool isPhyAllowed(uint32_t moduleType, uint32_t phy) { return moduleType == 0 ? phy >= 5 && phy <= 8 : phy <= 4; }

uint32_t triggerTimingLimitMicroseconds(uint32_t phy) {
  return phy < kPhyConstants.size() ? kPhyConstants[phy].limitMicroseconds : 0;
}

uint32_t fixedTriggerDelayNanoseconds(uint32_t phy, uint32_t moduleType) {
  if (phy == 1 && moduleType == 2) return kPhy1DelayType2;
  return phy < kPhyConstants.size() ? kPhyConstants[phy].delayNanoseconds : 0;
}

// The mask keeps the index inside the table and makes numbers 16 apart share an id: 3 and 19 both
// pick entry 3.
uint32_t networkIdOf(uint32_t number) { return kNetworkIdTable[number & 0xF]; }

}  // namespace korvex::hw::wireless
