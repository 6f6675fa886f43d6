/*
 * Listens to the list's OnItemAdded for as long as the object lives and opens items that are
 * closed and report CanOpen. Just ItemAdded heeds the enabled flag, so OpenAllAllowed also works
 * while it is off.
 */
#include "instrumentmanager/device_opener_notify.h"

TDeviceOpenerNotify::TDeviceOpenerNotify(TCustomDeviceList& deviceList) : FDeviceList(deviceList) {
  FDeviceList.OnItemAdded.Add(this, &TDeviceOpenerNotify::ItemAdded);
}

TDeviceOpenerNotify::~TDeviceOpenerNotify() { FDeviceList.OnItemAdded.Remove(this, &TDeviceOpenerNotify::ItemAdded); }

void TDeviceOpenerNotify::OpenAllAllowed() {
  for (int32_t i = 0; i < FDeviceList.Items().Count(); ++i) {
    TCustomDeviceListItem* item = FDeviceList.Items().Item(i);
    if (!item->IsOpen() && item->CanOpen()) item->Open();
  }
}

void TDeviceOpenerNotify::ItemAdded(TCustomDeviceList* /*list*/, TCustomDeviceListItem* item) {
  if (FEnabled && !item->IsOpen() && item->CanOpen()) item->Open();
}
