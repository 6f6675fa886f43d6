/*
 * Keeps the stored aliases and the borrowing records in two maps and pushes the resulting alias to
 * the registered devices. SetAlias updates the map, then the INI file, then the devices, then the
 * listeners; an alias changed on a device that borrows nothing arrives through the event sink and
 * takes the same path. Setting an alias on a device may raise a change event that comes back here,
 * so the maps must be right before a device is touched.
 */
#include "instrumentmanager/devices/device_aliaser.h"

#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "core/resources/app_ini.h"
#include "signals/events/source_events.h"
#include "signals/signal.h"

namespace {
const QString kSection = QStringLiteral("Device aliases");
}  // namespace

// The INI section is read just once, here; later edits of the file are not seen. Empty entries are
// skipped, so a name without an alias is simply absent from the map.
TDeviceAliaser::TDeviceAliaser()
    : FObjectReferences(new TObjectReferences(false), [](TObjectReferences* r) { r->Free(); }),
      FEventSink(std::make_unique<TSourceEventsMultiSink>()) {
  FObjectReferences->OnObjectHiding = [this](TObjectReferences*, IInterface* device) { DeviceHiding(device); };
  FEventSink->OnChangedEvent = [this](void*, IInterface* device, uint32_t changes) { DeviceChanged(device, changes); };
  TAppIniAccess ini;
  for (const QString& name : ini->ReadSection(kSection)) {
    const QString alias = ini->ReadString(kSection, name, QString());
    if (!alias.isEmpty()) FAliases.insert(name, alias);
  }
}

// The handler goes first, so that no event raised while disconnecting reaches an aliaser that is
// being destroyed.
TDeviceAliaser::~TDeviceAliaser() {
  FEventSink->OnChangedEvent = nullptr;
  FEventSink->DisconnectAll();
}

// An object without IKXObject gets an empty key, which SetAlias ignores.
QString TDeviceAliaser::DeviceKey(IInterface* device) {
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(device);
  return object ? object->GetName(0, nfShort) : QString();
}

// Borrowing goes one level deep: the lender is looked up in the stored aliases, not through
// GetAlias, so two devices borrowing from each other cannot loop.
QString TDeviceAliaser::GetAlias(const QString& deviceName) const {
  const auto borrowed = FAliasAs.constFind(deviceName);
  if (borrowed != FAliasAs.cend()) {
    const QString lender = FAliases.value(borrowed->DeviceName);
    return borrowed->Prefix + (lender.isEmpty() ? borrowed->DeviceName : lender);
  }
  return FAliases.value(deviceName);
}

template <class F>
void TDeviceAliaser::ForEachDevice(F&& call) {
  // The devices are copied into counted references first, because a call may raise events that
  // change the list or release a device.
  std::vector<ComPtr<IInterface>> devices;
  for (int32_t i = 0; i < FObjectReferences->Count(); ++i) devices.emplace_back(FObjectReferences->Sources(i));
  for (const ComPtr<IInterface>& device : devices) call(device.get());
}

void TDeviceAliaser::SetAlias(const QString& deviceName, const QString& alias) {
  // The comparison also ends the round trip: when the device reports the alias set on it below,
  // DeviceChanged comes back with the same text and returns here.
  if (deviceName.isEmpty() || FAliasAs.contains(deviceName) || GetAlias(deviceName) == alias) return;
  if (alias.isEmpty())
    FAliases.remove(deviceName);
  else
    FAliases.insert(deviceName, alias);
  {
    // The block ends the INI access before devices and listeners are called, as they may call back
    // into the aliaser.
    TAppIniAccess ini;
    if (alias.isEmpty())
      ini->DeleteKey(kSection, deviceName);
    else
      ini->WriteString(kSection, deviceName, alias);
    ini->UpdateFile();
  }
  ForEachDevice([&](IInterface* device) {
    const QString key = DeviceKey(device);
    if (key == deviceName) {
      // For a device that borrows nothing, value() below yields an empty lender name, which never
      // equals the non-empty deviceName.
      if (const ComPtr<IKXObject> object = QueryAs<IKXObject>(device)) object->SetAlias(alias);
    } else if (FAliasAs.value(key).DeviceName == deviceName) {
      UpdateAlias(device);
    }
  });
  NotifyAliasesChanged();
}

void TDeviceAliaser::Add(IInterface* device) {
  if (!device) return;
  // Done before the early return, so adding a device again refreshes its alias, and before
  // connecting, so this change is not reported back. A device with no stored alias has its own one
  // cleared.
  UpdateAlias(device);
  if (FObjectReferences->IndexOf(device) >= 0) return;
  FObjectReferences->Add(device);
  FEventSink->TryConnect(device);  // a device without change events still gets its alias
}

void TDeviceAliaser::DeviceChanged(IInterface* device, uint32_t changes) {
  if (!(changes & change::General)) return;
  const QString key = DeviceKey(device);
  // A borrower's own change is overwritten with the borrowed text and not stored.
  if (FAliasAs.contains(key)) {
    UpdateAlias(device);
  } else if (const ComPtr<IKXObject> object = QueryAs<IKXObject>(device)) {
    SetAlias(key, object->GetAlias());
  }
}

void TDeviceAliaser::DeviceHiding(IInterface* device) {
  // Just the borrowing record goes; the device's stored alias stays for its return.
  FAliasAs.remove(DeviceKey(device));
  FEventSink->Disconnect(device);
}

void TDeviceAliaser::UpdateAlias(IInterface* device) {
  if (const ComPtr<IKXObject> object = QueryAs<IKXObject>(device)) object->SetAlias(GetAlias(DeviceKey(device)));
}

void TDeviceAliaser::SetAliasAs(IInterface* device, const QString& deviceName, const QString& prefix) {
  // The record must be in place first: UpdateAlias reads it, and DeviceChanged uses it to keep the
  // borrowed text out of the INI file.
  FAliasAs.insert(DeviceKey(device), TAliasAs{deviceName, prefix});
  UpdateAlias(device);
  NotifyAliasesChanged();
}

QString TDeviceAliaser::GetAliasAs(IInterface* device) const { return FAliasAs.value(DeviceKey(device)).DeviceName; }

int32_t TDeviceAliaser::AddAliasesChangedListener(TAliasesChanged listener) {
  // Tokens count up from 0 and are not reused after a removal.
  const int32_t token = FNextListenerToken++;
  FAliasesChangedListeners.emplace(token, std::move(listener));
  return token;
}

void TDeviceAliaser::RemoveAliasesChangedListener(int32_t token) { FAliasesChangedListeners.erase(token); }

void TDeviceAliaser::NotifyAliasesChanged() {
  // A listener may remove itself (a closing dialog): call a copy.
  const auto listeners = FAliasesChangedListeners;
  for (const auto& [token, listener] : listeners)
    if (listener) listener();
}

TDeviceAliaser& DeviceAliaser() {
  // Kept until the process ends: its change sink holds the registered devices, which must not be
  // freed among the static objects, after the services they use have gone.
  static TDeviceAliaser* const aliaser = new TDeviceAliaser;
  return *aliaser;
}
