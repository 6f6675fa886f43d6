#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The opener the application uses: it opens instruments by the user's "Instruments" switches
// (how many open by themselves, whether network instruments may) and announces the others that
// it leaves closed with a notification whose link opens them.

#include "instrumentmanager/devices/device_openers.h"

class TInstrumentsSettings;

class TDeviceOpenerNotify : public TCustomDeviceOpener {
 public:
  explicit TDeviceOpenerNotify(TCustomDeviceList& deviceList) : TCustomDeviceOpener(deviceList) {}

  // All or nothing: every item opens when the switches allow as many, and network items at all.
  void OpenAllAllowed() override;
  // Off until the application has started, so items found meanwhile are neither opened one by
  // one nor announced.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }

  // Served over the network, unless served by this computer and that counts as local.
  static bool IsNetworkItem(TCustomDeviceListItem* item, const TInstrumentsSettings& settings);

 protected:
  void DoItemAdded(TCustomDeviceList* sender, TCustomDeviceListItem* deviceItem) override;
  void DoItemCanOpenChanged(TCustomDeviceList* sender, TCustomDeviceListItem* deviceItem) override;

 private:
  int32_t OpenCount();

  bool FEnabled = false;
};
