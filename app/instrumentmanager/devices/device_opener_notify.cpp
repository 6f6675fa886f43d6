/*
 * Decides by the user's settings whether an instrument is opened, announced or left alone.
 * OpenAllAllowed judges the whole list at once, while DoItemAdded judges a single item against the
 * number already open. Without settings all three paths do nothing.
 */
#include "instrumentmanager/devices/device_opener_notify.h"

#include "core/resources/instruments_settings.h"
#include "instrumentmanager/devices/device_notifications.h"

// An instrument on this computer's own server counts as network while ConsiderLocalhostAsLocal is
// off, and as local once it is on.
bool TDeviceOpenerNotify::IsNetworkItem(TCustomDeviceListItem* item, const TInstrumentsSettings& settings) {
  const ComPtr<IDeviceLocationNetwork> network = QueryAs<IDeviceLocationNetwork>(item->Location.get());
  return network && !(settings.ConsiderLocalhostAsLocal() && network->IsLocalhost());
}

int32_t TDeviceOpenerNotify::OpenCount() {
  int32_t count = 0;
  for (int32_t i = 0; i < DeviceList().Items().Count(); ++i) count += DeviceList().Items().Item(i)->IsOpen() ? 1 : 0;
  return count;
}

void TDeviceOpenerNotify::OpenAllAllowed() {
  const TInstrumentsSettings* settings = InstrumentsSettings();
  if (!settings) return;
  TComponentListEx<TCustomDeviceListItem>& items = DeviceList().Items();
  int32_t networkCount = 0;
  for (int32_t i = 0; i < items.Count(); ++i) networkCount += IsNetworkItem(items.Item(i), *settings) ? 1 : 0;
  // A single network item keeps the whole list closed while network opening is off.
  if (networkCount > 0 && !settings->AutoOpenNetwork()) return;
  // The limit is compared with all items, open ones included: with a limit of 4, four items open
  // but five leave the list untouched.
  if (settings->AutoOpenCount() < items.Count()) return;
  for (int32_t i = 0; i < items.Count(); ++i) items.Item(i)->Open();
}

void TDeviceOpenerNotify::DoItemAdded(TCustomDeviceList* /*sender*/, TCustomDeviceListItem* deviceItem) {
  const TInstrumentsSettings* settings = InstrumentsSettings();
  if (!settings || !FEnabled || !deviceItem->CanOpen() || deviceItem->IsOpen()) return;
  const bool network = IsNetworkItem(deviceItem, *settings);
  // With a limit of 2 and one instrument open, the new one still opens; with two open it is
  // announced instead. A demo item ignores the limit but not the network switch.
  if ((settings->AutoOpenNetwork() || !network) && (OpenCount() < settings->AutoOpenCount() || deviceItem->IsDemo)) {
    deviceItem->Open();
    return;
  }
  if (settings->NotifyLocal() && !network)
    (new TDeviceAddedNotification(deviceItem))->Show();
  else if (network && settings->NotifyNetwork())
    (new TNetworkDeviceAddedNotification(deviceItem))->Show();
}

void TDeviceOpenerNotify::DoItemCanOpenChanged(TCustomDeviceList* /*sender*/, TCustomDeviceListItem* deviceItem) {
  const TInstrumentsSettings* settings = InstrumentsSettings();
  // The event concerns a change of CanOpen, so the current value is checked to announce just items
  // that can be opened now.
  if (settings && settings->NotifyNetworkAvailable() && IsNetworkItem(deviceItem, *settings) && deviceItem->CanOpen())
    (new TNetworkDeviceAvailableNotification(deviceItem))->Show();
}
