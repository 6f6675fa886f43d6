#include "item_record.h"

#include <new>

namespace korvex::usb {

namespace {

using WeakItem = std::weak_ptr<AbstractDeviceListItem>;
static_assert(sizeof(WeakItem) <= sizeof(korvex_usb_device_list_item::internal));
static_assert(alignof(WeakItem) <= alignof(void*));

WeakItem& weakOf(korvex_usb_device_list_item& record) {
  return *std::launder(reinterpret_cast<WeakItem*>(record.internal));
}

}  // namespace

void fillItemRecord(korvex_usb_device_list_item& record, const DeviceListItemPtr& item) {
  record.id = item->id();
  record.vendor_id = item->vendorId();
  record.product_id = item->productId();
  record.reserved = 0;
  new (record.internal) WeakItem(item);
}

void clearItemRecord(korvex_usb_device_list_item& record) { weakOf(record).~WeakItem(); }

DeviceListItemPtr lockItemRecord(const korvex_usb_device_list_item& record) {
  return weakOf(const_cast<korvex_usb_device_list_item&>(record)).lock();
}

}  // namespace korvex::usb
