// SPDX-License-Identifier: GPL-3.0-or-later
// The test-only hooks of the simulated QV6 board.
#include "sim_backend.h"
#include "sim_fx3_controller.h"
#include "usb_sim_controller.h"

using namespace korvex::usb::sim;

// Does nothing unless target is 1 to 5 and path names a prepared FX3 controller. The lock lasts
// until return, covering both the lookup and the change.
extern "C" KORVEX_EXPORT void korvex_usb_sim_controller_busybee(const char* path, uint8_t target, uint8_t device_id,
                                                                uint32_t version) {
  if (path == nullptr || target < 1 || target > 5) return;
  std::lock_guard lock(simMutex());
  const auto found = preparedControllers().find(path);
  if (found == preparedControllers().end()) return;
  auto* fx3 = dynamic_cast<SimFx3Controller*>(found->second.get());
  if (fx3 == nullptr) return;
  SimBusyBee& bee = fx3->board.busyBees[target];
  // Replaces an existing bee entirely, so its flash contents and unlock state are gone.
  bee = SimBusyBee();
  bee.deviceId = device_id;
  bee.versionAfterProgramming = version;
}
