// SPDX-License-Identifier: GPL-3.0-or-later
// Access to an instrument's wireless trigger module without a module object:
// whether a working module is fitted, whether the model combines wirelessly,
// and the two registers that need no cache.
#pragma once

#include <cstdint>

namespace korvex::hw {

class AbstractHardware;

struct WirelessModuleProbe {
  bool present = false;
  uint32_t configuration = 0;  // the module type (radio band)
};

// Never throws: a module that cannot be read is absent.
WirelessModuleProbe probeWirelessTriggerModule(AbstractHardware& hardware);
bool isWirelessCombinable(const AbstractHardware& hardware);
void writeTriggerModuleRegister7(AbstractHardware& hardware, uint32_t value);
uint32_t readTriggerModuleRegister8(AbstractHardware& hardware);

}  // namespace korvex::hw
