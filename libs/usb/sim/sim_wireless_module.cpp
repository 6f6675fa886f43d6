/*
 * Serves I2C transfers for the module's three addresses. A write's first byte selects a register,
 * which a later read at that address answers; four more bytes store a value in an MCU. Storing 1
 * in the latch or link-sync register also acts on the modules of all prepared controllers, and
 * FPGA reads then report the changed count or link status.
 */
#include "sim_wireless_module.h"

#include <string>

#include "little_endian.h"
#include "sim_controller.h"

namespace korvex::usb::sim {
namespace {

constexpr uint8_t kRegFrequency = 1;
constexpr uint8_t kRegAddress = 2;
constexpr uint8_t kRegLinkSync = 10;
constexpr uint8_t kRegLatch = 11;
constexpr uint8_t kRegNetworkId = 15;
constexpr uint8_t kLinked = 1;
constexpr uint8_t kLatched = 2;

bool tunedAlike(const SimWirelessModule& a, const SimWirelessModule& b) {
  // Compares main MCU registers, which is why link-sync is accepted from that address alone. The
  // sender matches itself and links too.
  for (const uint8_t reg : {kRegFrequency, kRegAddress, kRegNetworkId}) {
    if (a.mcu[0][reg] != b.mcu[0][reg]) return false;
  }
  return true;
}

template <typename Action>
void overTheAir(Action action) {
  for (auto& [path, controller] : preparedControllers()) {
    if (controller && controller->wirelessModule) action(*controller->wirelessModule);
  }
}

void command(SimWirelessModule& sender, uint8_t address, uint8_t reg, uint32_t value) {
  if (value != 1) return;
  if (reg == kRegLatch) {
    overTheAir([](SimWirelessModule& module) {
      module.latchedCount = module.scriptedCount;
      module.linkStatus = kLatched;
    });
  } else if (reg == kRegLinkSync && address == SimWirelessModule::kMcuMain) {
    const SimWirelessModule tuning = sender;
    overTheAir([&tuning](SimWirelessModule& module) {
      if (tunedAlike(tuning, module)) module.linkStatus = kLinked;
    });
  }
}

void putLittleEndian(uint64_t value, uint8_t* data, size_t length) {
  // Shifting a 64-bit value by 64 or more is undefined, so bytes past the eighth are set to 0.
  for (size_t i = 0; i < length; ++i) data[i] = i < 8 ? static_cast<uint8_t>(value >> (8 * i)) : 0;
}

}  // namespace

uint8_t wirelessModuleWrite(SimController& controller, uint8_t address, const uint8_t* data, size_t length) {
  SimWirelessModule& module = *controller.wirelessModule;
  if (length == 0) return 0;
  const uint8_t reg = data[0] & 0x0F;
  module.pointer[address - SimWirelessModule::kMcuMain] = reg;
  // The FPGA has no entry in mcu, so it must leave before the store. Shorter writes just select
  // and are not counted. Bytes 0B 01 00 00 00 at 0x36 store 1 in register 11 and latch the counts.
  if (address == SimWirelessModule::kFpga || length < 5) return 0;
  ++module.transfers[{address, reg}];
  const uint32_t value = readLe32(data + 1);
  module.mcu[address - SimWirelessModule::kMcuMain][reg] = value;
  command(module, address, reg, value);
  return 0;
}

uint8_t wirelessModuleRead(SimController& controller, uint8_t address, uint8_t* data, size_t length) {
  SimWirelessModule& module = *controller.wirelessModule;
  const uint8_t reg = module.pointer[address - SimWirelessModule::kMcuMain];
  ++module.transfers[{address, reg}];
  if (address != SimWirelessModule::kFpga) {
    putLittleEndian(module.mcu[address - SimWirelessModule::kMcuMain][reg], data, length);
    return 0;
  }
  switch (reg) {
    case 0: putLittleEndian(module.latchedCount, data, length); break;
    case 4: putLittleEndian(module.linkStatus, data, length); break;
    // Ticks fill the first four bytes and the status the fifth: ticks 0x01020304 with status 5
    // read as 04 03 02 01 05.
    case 5: putLittleEndian(module.timing[0].first | uint64_t{module.timing[0].second} << 32, data, length); break;
    case 10: putLittleEndian(module.timing[1].first | uint64_t{module.timing[1].second} << 32, data, length); break;
    case 15: putLittleEndian(module.typeCode, data, length); break;
    default: putLittleEndian(0, data, length); break;
  }
  return 0;
}

}  // namespace korvex::usb::sim
