#include "item_record.h"

#include <cstring>

namespace korvex::usb {

void fillItemRecord(korvex_usb_device_list_item& record, const DeviceListItemPtr& item) {
  record.id = item->id();
  record.vendor_id = item->vendorId();
  record.product_id = item->productId();
  record.reserved = 0;
  std::memset(record.internal, 0, sizeof record.internal);
}

DeviceListItemPtr lockItemRecord(const korvex_usb_device_list_item& record) {
  const std::shared_ptr<DeviceList> list = publishedDeviceList();
  if (!list) return nullptr;
  for (const DeviceListItemPtr& item : list->entries())
    if (item->id() == record.id) return item;
  return nullptr;
}

}  // namespace korvex::usb
