/*
 * Implements the device-list item that owns combined hardware, along with helpers that derive its
 * serial number and list the serials inside an item. Construction keeps the members, runs the
 * factory and links the hardware's removal to the item's own; destruction undoes that link before
 * it marks the hardware removed.
 */
#include "api/combined_device_item.h"

#include <algorithm>
#include <stdexcept>

#include "devicemodel/hardware_exceptions.h"
#include "hardware/oscilloscope_hardware.h"
#include "network/device_list_item_kxiss.h"

namespace korvex::hw {

DeviceListItemCombinedOscilloscope::DeviceListItemCombinedOscilloscope(CombinedMembers members,
                                                                       const CombinedFactory& factory, bool removable)
    : AbstractDeviceListItem(removable), members_(std::move(members)) {
  try {
    // Takes members_, since the parameter has already been moved from. An empty factory simply
    // leaves the item without hardware.
    if (factory) oscilloscopeHardware_ = factory(members_);
  } catch (const EInvalidQV56CombinedDevice&) {
    openError_ = OpenError::InvalidCombinedDevice;
  } catch (...) {
    // Left without hardware: the item offers nothing.
  }
  if (oscilloscopeHardware_) {
    // The slot captures a bare this, so the connection must not outlive the item.
    hardwareRemovedConnection_ = oscilloscopeHardware_->removedSignal().connect([this] { setRemoved(); });
  }
  updateInfo();
}

DeviceListItemCombinedOscilloscope::~DeviceListItemCombinedOscilloscope() {
  // Disconnected first, so that marking the hardware removed cannot call back into an item being
  // destroyed.
  hardwareRemovedConnection_.disconnect();
  if (oscilloscopeHardware_) oscilloscopeHardware_->setRemoved();
  oscilloscopeHardware_.reset();
}

std::shared_ptr<AbstractHardwareOscilloscope> DeviceListItemCombinedOscilloscope::findMember(
    uint32_t serialNumber) const {
  const auto found = std::find_if(members_.begin(), members_.end(), [serialNumber](const auto& member) {
    return member->getDeviceInfo().serialNumber == serialNumber;
  });
  return found != members_.end() ? *found : nullptr;
}

uint32_t combinedSerialNumber(const CombinedMembers& members) {
  uint32_t lowest = 0;
  bool first = true;
  for (const auto& member : members) {
    const uint32_t serial = member->getDeviceInfo().serialNumber;
    // The flag makes the first serial count whatever its value, so 0 can be the starting value and
    // still be detected as a real lowest serial.
    if (first || serial < lowest) lowest = serial;
    first = false;
  }
  const uint32_t combined = lowest + 10'000'000u;
  // Members 1234 and 1200 give 10001200. A lowest serial of 4284967296 wraps to exactly 0 and is
  // refused, and an empty member list is refused too, because lowest stays 0.
  if (lowest == 0 || combined == 0) throw std::runtime_error("Invalid serial number");
  return combined;
}

std::optional<std::vector<uint32_t>> containedSerialNumbers(const AbstractDeviceListItem& item) {
  std::vector<uint32_t> serials;
  if (const auto* remote = dynamic_cast<const DeviceListItemKXISS*>(&item)) {
    // No value means that the item is not a combination; a combined item without members would
    // give an empty list instead.
    if (!remote->isCombined()) return std::nullopt;
    for (const CombinedMemberInfo& member : remote->getMembers()) serials.push_back(member.serialNumber);
    return serials;
  }
  const auto* combined = dynamic_cast<const DeviceListItemCombinedOscilloscope*>(&item);
  if (combined == nullptr) return std::nullopt;
  for (const auto& member : combined->getMembers()) serials.push_back(member->getDeviceInfo().serialNumber);
  return serials;
}

}  // namespace korvex::hw
