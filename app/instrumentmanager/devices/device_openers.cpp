/*
 * Attaches an opener to its list's events and to the global list of openers for its whole life.
 * Descendants change the behaviour through AllowOpen or by overriding the handlers.
 */
#include "instrumentmanager/devices/device_openers.h"

TCustomDeviceOpener::TCustomDeviceOpener(TCustomDeviceList& deviceList) : FDeviceList(deviceList) {
  // A pointer to a virtual method still dispatches virtually, so a descendant's override receives
  // the event without subscribing again.
  FDeviceList.OnItemAdded.Add(this, &TCustomDeviceOpener::DoItemAdded);
  FDeviceList.OnItemCanOpenChanged.Add(this, &TCustomDeviceOpener::DoItemCanOpenChanged);
  DeviceOpeners().Add(this);
}

TCustomDeviceOpener::~TCustomDeviceOpener() {
  FreeNotify();
  // The device list outlives the opener, so both handlers have to be removed here.
  FDeviceList.OnItemAdded.Remove(this, &TCustomDeviceOpener::DoItemAdded);
  FDeviceList.OnItemCanOpenChanged.Remove(this, &TCustomDeviceOpener::DoItemCanOpenChanged);
}

void TCustomDeviceOpener::OpenAllAllowed() {
  for (int32_t i = 0; i < FDeviceList.Items().Count(); ++i) {
    TCustomDeviceListItem* item = FDeviceList.Items().Item(i);
    if (!item->IsOpen() && AllowOpen(item)) item->Open();
  }
}

void TCustomDeviceOpener::DoItemAdded(TCustomDeviceList* /*sender*/, TCustomDeviceListItem* deviceItem) {
  if (!deviceItem->IsOpen() && AllowOpen(deviceItem)) deviceItem->Open();
}

TDeviceOpenerList& DeviceOpeners() {
  static TDeviceOpenerList openers;
  return openers;
}
