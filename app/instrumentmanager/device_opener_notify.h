#pragma once
// Opens the instruments of a device list: all that may be opened at once on request, and, while
// enabled, every instrument the list finds later.

#include "signals/devices/device_list.h"

class TDeviceOpenerNotify {
 public:
  explicit TDeviceOpenerNotify(TCustomDeviceList& deviceList);
  ~TDeviceOpenerNotify();
  TDeviceOpenerNotify(const TDeviceOpenerNotify&) = delete;
  TDeviceOpenerNotify& operator=(const TDeviceOpenerNotify&) = delete;

  // Opens every closed item that can be opened, in list order.
  void OpenAllAllowed();
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }

 private:
  void ItemAdded(TCustomDeviceList* list, TCustomDeviceListItem* item);

  TCustomDeviceList& FDeviceList;
  bool FEnabled = false;
};
