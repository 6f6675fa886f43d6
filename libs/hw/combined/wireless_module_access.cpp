/*
 * Stateless helpers that reach a trigger module straight through the bus functions, keeping no
 * cache and taking no lock. The probe turns every link error into an absent module, while the two
 * register functions let the error through.
 */
#include "combined/wireless_module_access.h"

#include <stdexcept>

#include "combined/wireless_module_bus.h"
#include "hardware/hardware_root.h"

namespace korvex::hw {

WirelessModuleProbe probeWirelessTriggerModule(AbstractHardware& hardware) {
  try {
    const uint32_t a = wireless::readMcu(hardware, wireless::kMcuMain, 0);
    const uint32_t b = wireless::readMcu(hardware, wireless::kMcuRadio, 0);
    uint8_t code = 0;
    wireless::readFpga(hardware, 15, &code, 1);
    const uint32_t type = wireless::moduleTypeOfCode(code);
    // Both MCUs must report the same value, 0 or 3; a mix such as 0 and 3 counts as absent.
    return {(a == 0 && b == 0) || (a == 3 && b == 3), type};
  } catch (const std::exception&) {
    return {};
  }
}

bool isWirelessCombinable(const AbstractHardware& hardware) {
  // A bit set indexed by product id: id 22 finds bit 22 set and is combinable. The bound at 38,
  // the highest set bit, also keeps the shift below 64.
  constexpr uint64_t kCombinableProductIds = 0x7D83400000;
  const uint32_t productId = hardware.getDeviceInfo().productId;
  return productId <= 38 && (kCombinableProductIds >> productId & 1) != 0;
}

void writeTriggerModuleRegister7(AbstractHardware& hardware, uint32_t value) {
  wireless::writeMcu(hardware, wireless::kMcuMain, 7, value);
}

uint32_t readTriggerModuleRegister8(AbstractHardware& hardware) {
  return wireless::readMcu(hardware, wireless::kMcuRadio, 8);
}

}  // namespace korvex::hw
