/*
 * Adds change notices and the published "Close" action to the persistent base object. Each setter
 * compares the old value with the new one, lets the base class store it and then notifies the
 * listeners through the source events, so setting an equal value stays silent.
 */
#include "signals/devices/custom_device.h"

#include "core/resources/text_ids.h"
#include "signals/signal.h"

namespace {}

TCustomDevice::TCustomDevice(IInterface* controller)
    : TKxObjectEx(controller), FSourceEvents(std::make_unique<TSourceEventsSrc>(OwnUnknown(), ConnectionPoints())) {}

TCustomDevice::~TCustomDevice() = default;

bool TCustomDevice::GetOwnInterface(const QUuid& iid, void** obj) {
  // Answers for the device interface here and leaves any other identifier to the base class.
  if (iid == IKXDevice::IID) return Provide<IKXDevice>(this, obj);
  return TKxObjectEx::GetOwnInterface(iid, obj);
}

const TPublishedClass* TCustomDevice::PublishedClass() const {
  // Built once, on the first call, and shared by all devices.
  static const TPublishedClass cls = [] {
    TPublishedClass c(QStringLiteral("TCustomDevice"));
    c.Publish<TCustomDevice>().Method("Close", &TCustomDevice::Close);
    return c;
  }();
  return &cls;
}

void TCustomDevice::CreateObjects() {
  TKxObjectEx::CreateObjects();
  InterfaceItems()->RegisterInterfaceItem(this, "Close", KXID_CLOSE, 1300);
}

void TCustomDevice::DoChanged() { FSourceEvents->DoChanged(change::General); }

void TCustomDevice::SetNumber(uint32_t value) {
  // Compared before the base setter runs, since the old value is gone afterwards.
  const bool changed = value != GetNumber();
  TKxObjectEx::SetNumber(value);
  if (changed) FSourceEvents->DoChanged(change::General);
}

void TCustomDevice::SetName(const QString& value) {
  const bool changed = value != GetName();
  TKxObjectEx::SetName(value);
  if (changed) FSourceEvents->DoChanged(change::General);
}

void TCustomDevice::SetNameShort(const QString& value) {
  // The qualified call bypasses any override of GetNameShort, so the comparison uses the base
  // class's own result.
  const bool changed = value != TKXObject::GetNameShort();
  TKxObjectEx::SetNameShort(value);
  if (changed) FSourceEvents->DoChanged(change::General);
}

void TCustomDevice::SetAlias(const QString& value) {
  const bool changed = value != GetAlias();
  TKxObjectEx::SetAlias(value);
  // Goes through the virtual DoChanged, so a subclass that overrides it also takes part in alias
  // changes.
  if (changed) DoChanged();
}
