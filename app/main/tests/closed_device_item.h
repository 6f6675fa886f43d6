#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A device-list entry that stays closed until it is opened, of the kinds given, whose "can open"
// state the test sets; opened, it makes a demo instrument without channels.

#include "signals/devices/device_list.h"
#include "main/stored_devices.h"
#include "signals/settings/instrument_interfaces.h"

class TClosedDeviceItem : public TDeviceListItemPath {
 public:
  TClosedDeviceItem(TDeviceKinds kinds, const QString& name, uint32_t number, bool canOpen)
      : TDeviceListItemPath([](const QString&) { return ComPtr<IInterface>(CreateDemoScope(0).get()); }, QString()) {
    Kinds = kinds;
    Name = name;
    Number = number;
    SetCanOpen(canOpen);
  }
  void UpdateCanOpen() override {}
};
