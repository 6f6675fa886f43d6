// SPDX-License-Identifier: GPL-3.0-or-later
// The meter's published properties and methods and the interface items that show them.

#include "sinks/meters/sink_meter.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/published_class.h"
#include "objectmodel/items/ui_categories.h"
#include "processing/processing_registration.h"
#include "sinks/meters/meter_form.h"

namespace {
constexpr TUICategory kCategoryWindow = 10000;
// One constant serves as the key for registering, looking up and removing the item, so the three
// calls can't drift apart.
const QString kFormToFront = QStringLiteral("FormToFront");
}  // namespace

const TPublishedClass* TSinkMeter::PublishedClass() const {
  // Built once, on the first call, and shared by all meters; the lambdas therefore take the meter
  // as a parameter and must not depend on the instance that built the table.
  static const TPublishedClass cls = [this] {
    using T = TSinkMeter;
    // The qualified call bypasses virtual dispatch; a plain PublishedClass() would come back here
    // while the static is still being initialised.
    TPublishedClass c(QString::fromLatin1(kClassName), TValueCollection::PublishedClass());
    c.Publish<T>()
        .Property(
            "AlwaysOnTop", [](const T& s) { return s.FAlwaysOnTop != 0; },
            [](T& s, bool v) { s.SetAlwaysOnTop(v ? 0xFFFFFFFF : 0); })
        .Property(
            "SingleColumn", [](const T& s) { return s.FSingleColumn != 0; },
            [](T& s, bool v) { s.SetSingleColumn(v ? 0xFFFFFFFF : 0); })
        .Property(
            "MeasurementDataRange", TypeInfoMeasurementDataRange(),
            [](const T& s) { return int32_t(s.MeasurementDataRange()); },
            [](T& s, int32_t v) { s.SetMeasurementDataRange(TMeasurementDataRange(v)); })
        .Method("CopyToClipboard", &T::CopyToClipboard)
        .Method("StartLogToDisk", &T::StartLogToDisk)
        .Method("StopLogToDisk", &T::StopLogToDisk);
    return c;
  }();
  return &cls;
}

// Registers items under the names that PublishedClass publishes, so a renamed property or method
// has to change in both places. The list is used without a null check, so it must exist once the
// base call returns.
void TSinkMeter::CreateObjects() {
  TValueCollection::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->RegisterInterfaceItem(this, QStringLiteral("CopyToClipboard"), KXID_COPY_TO_CLIPBOARD, kUICategorySettings);
  items->SetGroupable(QStringLiteral("CopyToClipboard"), false);
  items->RegisterInterfaceItem(this, QStringLiteral("AlwaysOnTop"), KXID_ALWAYS_ON_TOP, kUICategorySettings);
  items->RegisterInterfaceItem(this, QStringLiteral("SingleColumn"), KXID_SINGLE_COLUMN, kUICategorySettings);
  items->RegisterInterfaceItem(this, QStringLiteral("MeasurementDataRange"), KXID_MEASUREMENT_DATA_RANGE,
                               kUICategorySettings);
  items->RegisterInterfaceItem(this, QStringLiteral("StartLogToDisk"),
                               UIString(KXID_START_LOGGING_TO_DISK) + QStringLiteral("..."), kUICategorySettings);
  items->RegisterInterfaceItem(this, QStringLiteral("StopLogToDisk"), KXID_STOP_LOGGING_TO_DISK, kUICategorySettings);
  UpdateLogItems();
}

void TSinkMeter::ItemChanged(const char* name) {
  if (InterfaceItems()) InterfaceItems()->Changed(QString::fromLatin1(name));
}

// Keeps exactly one of the two entries enabled. The state is pushed, not polled, so this has to
// run after each change of FLog.Enabled().
void TSinkMeter::UpdateLogItems() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  if (!items) return;
  items->SetEnabled(QStringLiteral("StartLogToDisk"), !FLog.Enabled());
  items->SetEnabled(QStringLiteral("StopLogToDisk"), FLog.Enabled());
}

// The item belongs to the form, not to the meter like the items above. Does nothing without a list
// or form, or when the item is already registered, so repeated calls are harmless.
void TSinkMeter::RegisterFormToFront() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  if (items && FForm && !items->InterfaceItemObjectOf(kFormToFront))
    items->RegisterInterfaceItem(FForm.data(), kFormToFront, KXID_BRING_WINDOW_TO_FRONT, kCategoryWindow);
}

// Looks only at the registered name and not at FForm, so the item can still be removed after the
// QPointer has become null.
void TSinkMeter::UnRegisterFormToFront() {
  if (TKxInterfaceItemListObjectForward* items = InterfaceItems(); items && items->InterfaceItemObjectOf(kFormToFront))
    items->UnRegisterInterfaceItem(kFormToFront);
}
