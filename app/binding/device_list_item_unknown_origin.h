#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The device-list item of an instrument object that no searcher found (a demo instrument, one
// taken out of a combination, one loaded from a file): it only describes the object it holds
// and can never open one; once its object closes, the item goes.

#include "signals/devices/device_list.h"

#include <memory>

class TDeviceListItemUnknownOrigin : public TCustomDeviceListItem {
 public:
  // location may be null.
  TDeviceListItemUnknownOrigin(const ComPtr<IInterface>& device, const ComPtr<IDeviceLocation>& location);
  ~TDeviceListItemUnknownOrigin() override;

  void UpdateCanOpen() override { SetCanOpen(false); }

 protected:
  // Only the device given at construction is ever bound.
  ComPtr<IInterface> OpenDevice() override { return std::move(FAssigned); }
  void DoClosing() override;

 private:
  void AssignDevice(const ComPtr<IInterface>& device);

  ComPtr<IInterface> FAssigned;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
