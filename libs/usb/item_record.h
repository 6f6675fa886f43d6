// SPDX-License-Identifier: GPL-3.0-or-later
// The exported entry record: the entry's identity. Callers copy records as plain C structs and
// keep them after the list or callback that handed them out is gone, so a record holds no
// reference to its entry: the entry is found again by its id, which no other entry ever gets.
#pragma once

#include "device_list.h"
#include "libkorvex-usb.h"

namespace korvex::usb {

void fillItemRecord(korvex_usb_device_list_item& record, const DeviceListItemPtr& item);
// Null when the entry has left the device list.
DeviceListItemPtr lockItemRecord(const korvex_usb_device_list_item& record);

}  // namespace korvex::usb
