#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Device openers: components attached to a device list that open its devices by themselves,
// when an item is added and, on request, all items at once. The application keeps every opener
// in one list.

#include "signals/devices/device_list.h"

class TCustomDeviceOpener : public TComponent {
 public:
  // Serves deviceList, which must outlive the opener, and joins DeviceOpeners.
  explicit TCustomDeviceOpener(TCustomDeviceList& deviceList);
  ~TCustomDeviceOpener() override;

  TCustomDeviceList& DeviceList() const { return FDeviceList; }
  // Opens every closed item the opener allows, in list order.
  virtual void OpenAllAllowed();

 protected:
  virtual void DoItemAdded(TCustomDeviceList* sender, TCustomDeviceListItem* deviceItem);
  virtual void DoItemCanOpenChanged(TCustomDeviceList* /*sender*/, TCustomDeviceListItem* /*deviceItem*/) {}
  virtual bool AllowOpen(TCustomDeviceListItem* /*deviceItem*/) { return true; }

 private:
  TCustomDeviceList& FDeviceList;
};

// Owns its openers; an opener freed elsewhere leaves it.
class TDeviceOpenerList : public TComponentListEx<TCustomDeviceOpener> {
 public:
  TDeviceOpenerList() : TComponentListEx(true) {}
};

// The application's openers, made on first use.
TDeviceOpenerList& DeviceOpeners();
