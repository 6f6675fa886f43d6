// The exported entry record: the entry's identity and a weak reference to it.
#pragma once

#include "device_list.h"
#include "libkorvex-usb.h"

namespace korvex::usb {

void fillItemRecord(korvex_usb_device_list_item& record, const DeviceListItemPtr& item);
void clearItemRecord(korvex_usb_device_list_item& record);
// Null when the entry is gone.
DeviceListItemPtr lockItemRecord(const korvex_usb_device_list_item& record);

}  // namespace korvex::usb
