/*
 * Shows one property's listed values as a popup menu and keeps them current. A reference object
 * holds the property and reports its end, while separate sinks watch its states, its value, its
 * unit and its allowed values. A value change only moves the check marks; a change of unit or
 * allowed values rebuilds all entries. Clicks write the chosen entry back to the property. Unbind
 * is the common way out, both for a new binding and for a property that goes away.
 */
#include "coregui/uibase/property_popup_menu.h"

#include <QActionGroup>

#include "core/objects/object_references.h"
#include "coregui/uibase/menu_captions.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_presets.h"

TKxPropertyPopupMenu::TKxPropertyPopupMenu(QWidget* AOwner)
    : QMenu(AOwner),
      FPropertyRef(new TObjectRef(nullptr, true), FreeReference),
      FInterfaceItemEventsSink(std::make_unique<TKxInterfaceItemEventsSinkSingle>(nullptr)),
      FChangedEventSink(std::make_unique<TKxChangedEventSinkSingle>(nullptr)),
      FChangedEventSinkUnit(std::make_unique<TKxChangedEventSinkSingle>(nullptr)),
      FChangedEventSinkPresets(std::make_unique<TKxChangedEventSinkSingle>(nullptr)) {
  UseValueMenuStyle(this);
  // The reference lets go of the property by itself after this notification.
  FPropertyRef->OnObjectHiding = [this](TObjectRef*) { Unbind(); };
  FInterfaceItemEventsSink->OnInterfaceItemEnabledChanged = [this](auto*, bool b) { PropertyEnabledChanged(b); };
  FInterfaceItemEventsSink->OnInterfaceItemVisibleChanged = [this](auto*, bool b) { PropertyVisibleChanged(b); };
  FChangedEventSink->OnChangedHandler = [this](auto*) { PropertyChanged(); };
  FChangedEventSinkUnit->OnChangedHandler = [this](auto*) { RebuildValueItems(); };
  FChangedEventSinkPresets->OnChangedHandler = [this](auto*) { RebuildValueItems(); };
}

TKxPropertyPopupMenu::~TKxPropertyPopupMenu() {
  // The sinks' handlers use this object, so they are freed before anything else goes.
  FInterfaceItemEventsSink.reset();
  FChangedEventSink.reset();
  FChangedEventSinkUnit.reset();
  FChangedEventSinkPresets.reset();
  // The reference is the first member declared and so the last one destroyed. Without clearing its
  // handler, a late notification would run Unbind on sinks that no longer exist.
  FPropertyRef->OnObjectHiding = nullptr;
}

bool TKxPropertyPopupMenu::AllowedType(IKxProperty* property) { return property && PropertyCanHavePresets(property); }

ComPtr<IKxProperty> TKxPropertyPopupMenu::KxProperty() const {
  const ComPtr<IInterface> held = FPropertyRef->IFace();
  return held ? QueryAs<IKxProperty>(held.get()) : nullptr;
}

// Leaves the property reference alone: SetKxProperty replaces it afterwards, and a hiding property
// is released by the reference itself.
void TKxPropertyPopupMenu::Unbind() {
  ClearValueItems();
  FChangedEventSink->Disconnect();
  FChangedEventSinkUnit->Disconnect();
  FChangedEventSinkPresets->Disconnect();
  FInterfaceItemEventsSink->SetIFace(nullptr);
}

void TKxPropertyPopupMenu::SetKxProperty(IKxProperty* property) {
  Unbind();
  // Has to precede RebuildValueItems, which reads the property back from this reference.
  FPropertyRef->SetIFace(property);
  FInterfaceItemEventsSink->SetIFace(property);
  if (!property) return;
  // Built before connecting, because Connect may raise; the menu then still offers its values.
  RebuildValueItems();
  FChangedEventSink->Connect(property);
  // The unit and the allowed values are attributes with change events of their own, hence the
  // extra sinks. A property without one of these attributes is bound all the same.
  if (ComPtr<IKxAttribute> unit = GetAttributeByName(property, QStringLiteral("Unit")))
    FChangedEventSinkUnit->TryConnect(unit.get());
  if (ComPtr<IKxAttribute> presets = GetAttributeByName(property, QStringLiteral("s")))
    FChangedEventSinkPresets->TryConnect(presets.get());
}

void TKxPropertyPopupMenu::ClearValueItems() {
  // The list holds plain pointers to the menu's actions, so it is emptied before clear() deletes
  // them.
  FValueItems.clear();
  clear();
  // The radio groups of the entries are the menu's children too.
  qDeleteAll(findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly));
}

void TKxPropertyPopupMenu::RebuildValueItems() {
  ClearValueItems();
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  const TKxPropertyUIValues list(property.get());
  // The entries are usable only if both the property and its value list are enabled.
  const bool enabled = property->GetEnabled() && list.Enabled();
  FValueItems = AddValueEntries(this, list, &enabled);
  // These connections need no separate cleanup: Qt drops them when the entry is deleted at the
  // next rebuild.
  for (TKxPropertyPopupMenuItem* entry : FValueItems)
    connect(entry, &QAction::triggered, this, [this, entry](bool checkedNow) { ValueItemClick(entry, checkedNow); });
}

void TKxPropertyPopupMenu::ValueItemClick(TKxPropertyPopupMenuItem* entry, bool checkedNow) {
  const ComPtr<IKxProperty> property = KxProperty();
  // For the state below, checkedNow true on a checkable entry means it was unchecked before the
  // click, so wasChecked is false.
  if (!property) return;
  // Qt has toggled the check mark already; the choice depends on the state before the click.
  const bool wasChecked = entry->isCheckable() && !checkedNow;
  try {
    ApplyValueEntry(property.get(), entry, wasChecked, nullptr);
  } catch (const std::exception& e) {
    // Puts the marks back to the property's actual value, since the click has moved them although
    // applying the entry failed.
    CheckValueEntries(property.get(), FValueItems);
    ShowExceptionMessage(e);
  }
}

void TKxPropertyPopupMenu::PropertyChanged() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (property && !FValueItems.isEmpty()) CheckValueEntries(property.get(), FValueItems);
}

void TKxPropertyPopupMenu::PropertyEnabledChanged(bool enabled) {
  // Switches the existing entries in place, so an open menu keeps its entries.
  for (QAction* entry : FValueItems) entry->setEnabled(enabled);
}

void TKxPropertyPopupMenu::PropertyVisibleChanged(bool visible) {
  // Only the loss of visibility acts; a property that becomes visible again does not reopen the
  // menu.
  if (!visible) EndMenu();
}
