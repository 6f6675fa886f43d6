/*
 * Reads the members of a combined instrument from the hardware library's device list by its serial
 * number, and registers that lookup.
 */
#include "binding/combined_members_lookup.h"

#include "binding/libkorvex_routines.h"
#include "signals/combined_members.h"

namespace {

QList<TCombinedMember> LibraryCombinedMembers(uint32_t serialNumber) {
  const korvex_hw_handle item = LibKorvex().devicelist_get_item_by_serial_number(serialNumber);
  // A serial number without a list item gives an empty list.
  if (item == 0) return {};
  QList<TCombinedMember> members;
  try {
    for (uint32_t serial : KorvexHwDeviceListItemGetContainedSerialNumbers(item))
      members << TCombinedMember{serial, KorvexHwDeviceListItemCombinedGetName(item, serial),
                                 KorvexHwDeviceListItemCombinedGetNameShort(item, serial),
                                 LibKorvex().devicelistitemcombined_get_oscilloscope_channel_count(item, serial)};
  } catch (...) {
    // The item handle must be closed on this path as well, or a throwing name query would leak it.
    LibKorvex().object_close(item);
    throw;
  }
  LibKorvex().object_close(item);
  return members;
}

}  // namespace

void RegisterCombinedMembersLookup() { SetCombinedMembersLookup(&LibraryCombinedMembers); }
