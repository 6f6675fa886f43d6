// SPDX-License-Identifier: GPL-3.0-or-later
// Several opened oscilloscopes joined into one item of the device list: the
// members, in ascending serial order, and the combined hardware made of them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "devicemodel/device_list_item.h"
#include "devicemodel/signal.h"

namespace korvex::hw {

class AbstractHardwareOscilloscope;

using CombinedMembers = std::vector<std::shared_ptr<AbstractHardwareOscilloscope>>;
// Makes the combined hardware over the members; throws when it cannot.
using CombinedFactory = std::function<std::shared_ptr<AbstractHardwareOscilloscope>(const CombinedMembers&)>;

class DeviceListItemCombinedOscilloscope : public AbstractDeviceListItem {
 public:
  // Calls the factory at once. When it throws, the item is left without
  // hardware and types; an EInvalidQV56CombinedDevice is kept as the item's
  // failure. The item is marked removed with its combined hardware.
  DeviceListItemCombinedOscilloscope(CombinedMembers members, const CombinedFactory& factory, bool removable);
  // Marks the combined hardware removed, so that devices opened on it see it go.
  ~DeviceListItemCombinedOscilloscope() override;

  const CombinedMembers& getMembers() const { return members_; }
  // The first member with that serial number, else null.
  std::shared_ptr<AbstractHardwareOscilloscope> findMember(uint32_t serialNumber) const;

 private:
  const CombinedMembers members_;
  ScopedConnection hardwareRemovedConnection_;
};

// The serial number of a combination: the lowest member serial number plus
// 10 000 000, in 32-bit arithmetic. Throws std::runtime_error "Invalid serial
// number" for a lowest serial of 0 or a sum that wraps to 0.
uint32_t combinedSerialNumber(const CombinedMembers& members);

// The serial numbers of the instruments inside the item, in member order;
// none for an item that contains no instruments.
std::optional<std::vector<uint32_t>> containedSerialNumbers(const AbstractDeviceListItem& item);

}  // namespace korvex::hw
