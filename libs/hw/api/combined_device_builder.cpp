/*
 * Turns handles of opened oscilloscopes into one combined item of the device list. The handles are
 * resolved to hardware, checked for duplicates and for a common way of combining, and sorted by
 * serial number. Forced uses of the members' list items are then taken, the combined hardware is
 * made, and the uses pass to the new item before the members are signalled as removed. What can
 * combine, and how, comes from a replaceable set of functions shared by the process and guarded by
 * a lock.
 */
#include "api/combined_device_builder.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "combined/combined_qv34.h"
#include "combined/combined_wcmi.h"
#include "devicemodel/device_list.h"
#include "devicemodel/handle_list.h"
#include "devicemodel/oscilloscope.h"
#include "hardware/oscilloscope_hardware.h"

namespace korvex::hw {
namespace {

CombinedDeviceSupport builtInSupport() {
  CombinedDeviceSupport support;
  support.wirelessTriggerModule = [](AbstractHardwareOscilloscope& hardware) {
    return probeWirelessTriggerModule(hardware);
  };
  support.wirelessFactory = &HardwareOscilloscopeCombinedWCMI::create;
  support.isCableCombinable = &HardwareOscilloscopeCombinedQV34::isEligibleMember;
  support.cableFactory = &HardwareOscilloscopeCombinedQV34::create;
  return support;
}

// Guards each read and replacement of gSupport after its initialisation.
std::mutex gSupportLock;
CombinedDeviceSupport gSupport = builtInSupport();

// Returns a copy, so the functions in it run without the lock held and a replacement made
// meanwhile does not disturb a caller.
CombinedDeviceSupport currentSupport() {
  std::lock_guard lock(gSupportLock);
  return gSupport;
}

// A missing reader and a reader that throws give the same default probe, so one unreadable
// instrument does not end the call with a foreign exception.
WirelessModuleProbe readModule(const CombinedDeviceSupport& support, AbstractHardwareOscilloscope& hardware) {
  if (!support.wirelessTriggerModule) return {};
  try {
    return support.wirelessTriggerModule(hardware);
  } catch (...) {
    return {};
  }
}

// The hardware of each handle's opened oscilloscope, in the given order.
CombinedMembers memberHardware(const LibraryContext& context, const uint32_t* handles, uint32_t count) {
  CombinedMembers members;
  for (uint32_t i = 0; i < count; ++i) {
    const auto found = context.getHandleList()->find(handles[i]);
    const auto device = found ? std::dynamic_pointer_cast<Oscilloscope>(*found) : nullptr;
    auto hardware = device ? std::dynamic_pointer_cast<AbstractHardwareOscilloscope>(device->getHardware()) : nullptr;
    // Any broken link ends here: an unlisted handle, an object that is no oscilloscope, or
    // hardware of another kind.
    if (!hardware) fail(KORVEX_HW_STATUS_INVALID_HANDLE);
    members.push_back(std::move(hardware));
  }
  return members;
}

// One instrument twice, by the same handle or by two, is no combination.
void requireDistinct(const CombinedMembers& members) {
  // Compares the hardware objects, not the handles, which is how two handles to one instrument are
  // caught.
  std::set<const AbstractHardwareOscilloscope*> seen;
  for (const auto& member : members) {
    if (!seen.insert(member.get()).second) fail(KORVEX_HW_STATUS_INVALID_VALUE);
  }
}

// Every member has a module, and all modules are set up alike.
void requireMatchingModules(const CombinedMembers& members, const CombinedDeviceSupport& support) {
  std::vector<uint32_t> configurations;
  for (const auto& member : members) {
    const WirelessModuleProbe module = readModule(support, *member);
    if (!module.present) {
      const DeviceInfo& info = member->getDeviceInfo();
      throw StatusMessageError(
          KORVEX_HW_STATUS_WIRELESSTRIGGERMODULENOTCONNECTED,
          "Wireless trigger module not found in " + info.nameShort + "(" + std::to_string(info.serialNumber) + ")");
    }
    configurations.push_back(module.configuration);
  }
  // Looks for the first neighbours that differ; if there are none, all configurations are equal.
  // With 3, 3, 5 it stops at the pair 3, 5.
  if (std::adjacent_find(configurations.begin(), configurations.end(), std::not_equal_to<>()) != configurations.end())
    fail(KORVEX_HW_STATUS_WIRELESSTRIGGER_INVALID_MODULE_CONFIGURATION);
}

// One forced oscilloscope use of every listed item whose instrument is a
// member, given back unless kept.
class MemberUses {
 public:
  MemberUses(DeviceList& list, const CombinedMembers& members) {
    {
      // The lock covers just the collecting. The items are opened after it is released, from the
      // shared copies in items_.
      std::lock_guard lock(list.getLock());
      for (const auto& item : list.getItemsLocked()) {
        const auto& hardware = item->getOscilloscopeHardware();
        if (hardware && std::find(members.begin(), members.end(), hardware) != members.end()) items_.push_back(item);
      }
    }
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!items_[i]->openOscilloscope(true)) {
        // A throwing constructor runs no destructor: give the uses back here.
        items_.resize(i);
        releaseAll();
        fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
      }
    }
  }
  ~MemberUses() { releaseAll(); }
  MemberUses(const MemberUses&) = delete;
  MemberUses& operator=(const MemberUses&) = delete;

  // The combination holds the uses from here on, until it is destroyed.
  void handTo(DeviceListItemCombinedOscilloscope& combination) {
    for (const auto& item : items_) {
      // A weak pointer, so the combination does not keep a member's list item alive; an item
      // already gone needs no release.
      const std::weak_ptr<AbstractDeviceListItem> weakItem = item;
      combination.destroyedSignal().connect([weakItem] {
        if (const auto member = weakItem.lock()) member->releaseOscilloscope();
      });
    }
    // Emptied so that the destructor does not release uses that now belong to the combination.
    items_.clear();
  }

 private:
  void releaseAll() {
    for (const auto& item : items_) item->releaseOscilloscope();
    items_.clear();
  }

  std::vector<DeviceList::Item> items_;
};

}  // namespace

CombinedDeviceSupport setCombinedDeviceSupport(CombinedDeviceSupport support) {
  std::lock_guard lock(gSupportLock);
  // After the swap the parameter holds the previous support, which is returned so that a caller
  // can put it back later.
  std::swap(gSupport, support);
  return support;
}

WirelessModuleProbe wirelessTriggerModuleOf(AbstractHardwareOscilloscope& hardware) {
  return readModule(currentSupport(), hardware);
}

std::shared_ptr<DeviceListItemCombinedOscilloscope> buildCombinedDevice(const LibraryContext& context,
                                                                        const uint32_t* handles, uint32_t count) {
  if (handles == nullptr || count < 2) fail(KORVEX_HW_STATUS_INVALID_VALUE);
  CombinedMembers members = memberHardware(context, handles, count);
  requireDistinct(members);

  // One snapshot serves the whole build, so the checks and the factory come from the same support.
  const CombinedDeviceSupport support = currentSupport();
  const bool wireless =
      std::all_of(members.begin(), members.end(), [](const auto& member) { return isWirelessCombinable(*member); });
  const bool cable = support.isCableCombinable && std::all_of(members.begin(), members.end(), [&](const auto& member) {
                       return support.isCableCombinable(*member);
                     });
  if (!wireless && !cable) fail(KORVEX_HW_STATUS_INVALID_HANDLE);
  // Wireless takes precedence: members that qualify both ways need matching modules and get the
  // wireless factory, without falling back to cable.
  if (wireless) requireMatchingModules(members, support);

  // Sorted before the factory runs, so the member order depends on serial numbers and not on the
  // order of the handles.
  std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
    return a->getDeviceInfo().serialNumber < b->getDeviceInfo().serialNumber;
  });
  DeviceList& list = *context.getDeviceList();
  // Until handTo is called, leaving this function by an exception gives the uses back through the
  // destructor.
  MemberUses uses(list, members);

  // The combined hardware is made before the members are taken from their
  // devices: when it cannot be made, the caller keeps working members.
  auto combination = std::make_shared<DeviceListItemCombinedOscilloscope>(
      members, wireless ? support.wirelessFactory : support.cableFactory, true);
  // The item's constructor swallows factory errors, so missing hardware is the sign of failure. A
  // failure recorded by the item is passed on; without one the status is UNSUCCESSFUL.
  if (!combination->getOscilloscopeHardware()) {
    const int32_t failure = itemFailureStatus(*combination);
    fail(failure != KORVEX_HW_STATUS_SUCCESS ? failure : KORVEX_HW_STATUS_UNSUCCESSFUL);
  }
  uses.handTo(*combination);
  // Follows handTo, so the combination already holds its uses of the members when their removal is
  // signalled.
  for (const auto& member : members) member->emitRemoved();
  list.add(combination);
  return combination;
}

}  // namespace korvex::hw
