#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Notifications about a found instrument that was not opened. Each offers a link that opens it
// and closes itself once the instrument is opened by any means or goes away.

#include "coregui/uibase/notification.h"

class TCustomDeviceListItem;

class TCustomDeviceNotification : public TNotification {
 public:
  TCustomDeviceNotification(const QString& message, TCustomDeviceListItem* deviceItem);
  ~TCustomDeviceNotification() override;

  // Null once the item was opened or went away.
  TCustomDeviceListItem* DeviceItem() const { return FDeviceItem; }

 private:
  void OpenDeviceClick();
  void DeviceGone(TCustomDeviceListItem* deviceItem);
  void DetachDevice();

  TCustomDeviceListItem* FDeviceItem;
};

class TDeviceAddedNotification : public TCustomDeviceNotification {
 public:
  explicit TDeviceAddedNotification(TCustomDeviceListItem* deviceItem);
};

class TNetworkDeviceAddedNotification : public TCustomDeviceNotification {
 public:
  explicit TNetworkDeviceAddedNotification(TCustomDeviceListItem* deviceItem);
};

class TNetworkDeviceAvailableNotification : public TCustomDeviceNotification {
 public:
  explicit TNetworkDeviceAvailableNotification(TCustomDeviceListItem* deviceItem);
};
