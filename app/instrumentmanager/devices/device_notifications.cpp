/*
 * Ties a notification to one list item through the item's OnDestroy and OnOpened events. Either
 * event runs DeviceGone, which drops the item and closes the notification, so the link never acts
 * on an item that has gone. The concrete classes differ in their message alone, which is composed
 * once, at construction, from a non-null item.
 */
#include "instrumentmanager/devices/device_notifications.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/text_format.h"
#include "signals/devices/device_list.h"

namespace {

// Name "QV3" with number 12 reads "QV3 (12)".
QString NotifiedDeviceText(const TCustomDeviceListItem* item) {
  return item->Name + " (" + QString::number(item->Number) + ")";
}

// A location without the network interface is shown with the text for undefined.
QString NotifiedLocationName(const TCustomDeviceListItem* item) {
  if (const ComPtr<IDeviceLocationNetwork> network = QueryAs<IDeviceLocationNetwork>(item->Location.get()))
    return network->GetName();
  return TextOrDefault(KXID_UNDEFINED, QStringLiteral("(undefined)"));
}

// The device fills the first placeholder and the location the second, so a replacement text has to
// keep that order.
QString NetworkDeviceMessage(uint32_t textID, const QString& fallback, const TCustomDeviceListItem* item) {
  return FormatText(TextOrDefault(textID, fallback), {NotifiedDeviceText(item), NotifiedLocationName(item)});
}

}  // namespace

TCustomDeviceNotification::TCustomDeviceNotification(const QString& message, TCustomDeviceListItem* deviceItem)
    : TNotification(message), FDeviceItem(deviceItem) {
  AddLink(TextOrDefault(KXID_OPEN_FOUND_DEVICE, QStringLiteral("Open")),
          [this](TNotification*, const QVariant&) { OpenDeviceClick(); });
  FDeviceItem->OnDestroy.Add(this, &TCustomDeviceNotification::DeviceGone);
  FDeviceItem->OnOpened.Add(this, &TCustomDeviceNotification::DeviceGone);
}

TCustomDeviceNotification::~TCustomDeviceNotification() { DetachDevice(); }

void TCustomDeviceNotification::OpenDeviceClick() {
  // Opening may raise OnOpened, which runs DeviceGone and clears FDeviceItem during this call;
  // nothing here may use the item or the notification afterwards.
  if (FDeviceItem) FDeviceItem->Open();
}

void TCustomDeviceNotification::DeviceGone(TCustomDeviceListItem* /*deviceItem*/) {
  // Detaching comes before closing, so that nothing run by Close finds an item that is being
  // destroyed.
  DetachDevice();
  Close();
}

void TCustomDeviceNotification::DetachDevice() {
  // The null check lets the destructor call this again after DeviceGone has already detached.
  if (!FDeviceItem) return;
  FDeviceItem->OnDestroy.Remove(this, &TCustomDeviceNotification::DeviceGone);
  FDeviceItem->OnOpened.Remove(this, &TCustomDeviceNotification::DeviceGone);
  FDeviceItem = nullptr;
}

TDeviceAddedNotification::TDeviceAddedNotification(TCustomDeviceListItem* deviceItem)
    : TCustomDeviceNotification(
          FormatText(TextOrDefault(KXID_DEVICE_ADDED_NOTIFICATION, QStringLiteral("Instrument %s was found.")),
                     {NotifiedDeviceText(deviceItem)}),
          deviceItem) {}

TNetworkDeviceAddedNotification::TNetworkDeviceAddedNotification(TCustomDeviceListItem* deviceItem)
    : TCustomDeviceNotification(
          NetworkDeviceMessage(KXID_NETWORK_DEVICE_ADDED_NOTIFICATION,
                               QStringLiteral("Network instrument %s was found at %s."), deviceItem),
          deviceItem) {}

TNetworkDeviceAvailableNotification::TNetworkDeviceAvailableNotification(TCustomDeviceListItem* deviceItem)
    : TCustomDeviceNotification(
          NetworkDeviceMessage(KXID_NETWORK_DEVICE_AVAILABLE_NOTIFICATION,
                               QStringLiteral("Network instrument %s at %s is available."), deviceItem),
          deviceItem) {}
