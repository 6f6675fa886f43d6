// SPDX-License-Identifier: GPL-3.0-or-later
// Joining opened oscilloscopes into a combined item of the device list, and
// the seam through which the combined-instrument drivers tell which
// instruments combine and make the combined hardware.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "api/combined_device_item.h"
#include "api/export_frame.h"
#include "combined/wireless_module_access.h"

namespace korvex::hw {

// Left empty, an entry answers "no": no instrument is cable-combinable, none
// carries a wireless trigger module, and no combined hardware can be made.
// The library starts with the QV3/QV4 cable combination and the wireless
// trigger modules installed.
struct CombinedDeviceSupport {
  std::function<bool(const AbstractHardwareOscilloscope&)> isCableCombinable;
  std::function<WirelessModuleProbe(AbstractHardwareOscilloscope&)> wirelessTriggerModule;
  CombinedFactory cableFactory;
  CombinedFactory wirelessFactory;
};

// Installs support and returns the one it replaces.
CombinedDeviceSupport setCombinedDeviceSupport(CombinedDeviceSupport support);

// The wireless trigger module fitted to the instrument, as the installed
// support reads it; a module that cannot be read counts as absent.
WirelessModuleProbe wirelessTriggerModuleOf(AbstractHardwareOscilloscope& hardware);

// A status that goes out with a message of its own.
class StatusMessageError : public StatusError {
 public:
  StatusMessageError(int32_t status, std::string message) : StatusError(status), message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// Lists a combination of the oscilloscopes behind handles (opened devices,
// at least two, each once). On success the caller's member devices are
// removed; on any failure (StatusError, StatusMessageError) nothing is listed
// and the members stay as they were.
std::shared_ptr<DeviceListItemCombinedOscilloscope> buildCombinedDevice(const LibraryContext& context,
                                                                        const uint32_t* handles, uint32_t count);

}  // namespace korvex::hw
