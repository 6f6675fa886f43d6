#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Device lists and items for the opener and virtual-list tests: items that open a plain device
// (or fail to), with a chosen product ID, number and location, and locations of each kind.

#include "binding/device_locations.h"
#include "core/objects/hide_object.h"
#include "signals/devices/device_list.h"

class TFakeOpenedDevice : public TInterfacedHideObject {
 public:
  TFakeOpenedDevice() : TInterfacedHideObject(nullptr) {}
};

class TFakeDeviceListItem : public TCustomDeviceListItem {
 public:
  TFakeDeviceListItem(const QString& name, uint32_t number, uint32_t productID = 1,
                      ComPtr<IDeviceLocation> location = nullptr) {
    Name = name;
    NameShort = name;
    Number = number;
    ID = productID;
    Kinds = DeviceKindBit(dkScope);
    Location = std::move(location);
  }
  bool FailOpen = false;
  // The item's own can-open state, as a library reports it.
  void SetAvailable(bool value) { SetCanOpen(value); }
  void UpdateCanOpen() override {}

 protected:
  ComPtr<IInterface> OpenDevice() override {
    if (FailOpen) return nullptr;
    return ComPtr<IInterface>(static_cast<IHide*>(NewObject<TFakeOpenedDevice>()));
  }
};

class TFakeDeviceList : public TCustomDeviceList {
 public:
  void Update(bool) override {}
  TFakeDeviceListItem* Add(TFakeDeviceListItem* item) {
    Items().Add(item);
    return item;
  }
};

class TFakeNetworkLocation : public TCustomDeviceLocationNetwork {
 public:
  TFakeNetworkLocation(const QString& name, bool localhost) : FLocalhost(localhost) { FName = name; }
  bool IsLocalhost() override { return FLocalhost; }

 private:
  bool FLocalhost;
};

inline ComPtr<IDeviceLocation> FakeNetworkLocation(const QString& name, bool localhost = false) {
  return ComPtr<IDeviceLocation>(static_cast<IDeviceLocation*>(NewObject<TFakeNetworkLocation>(name, localhost)));
}
