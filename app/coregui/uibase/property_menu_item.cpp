/*
 * Keeps a menu entry in step with one property. Binding builds the caption, the check state and a
 * sub-menu of value entries, then connects the change sinks; their callbacks later refresh the
 * caption and marks or rebuild the sub-menu. Clicks go the other way, from an entry into the
 * property. The handlers fetch the property anew through KxProperty and do nothing when it is
 * gone.
 */
#include "coregui/uibase/property_menu_item.h"

#include <QMenu>

#include "core/routines/variant_array.h"
#include "coregui/objects/image_list.h"
#include "coregui/uibase/image_list_icon.h"
#include "coregui/uibase/menu_captions.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/property_change_sinks.h"
#include "coregui/uibase/property_user_value.h"
#include "coregui/uibase/property_value_entries.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_presets.h"
#include "objectmodel/items/property_texts.h"

TKxPropertyMenuItem::TKxPropertyMenuItem(QObject* AOwner)
    : TKxInterfaceItemMenuItem(AOwner),
      FChangeSinks(std::make_unique<TPropertyChangeSinks>([this] { PropertyChanged(); }, [this] { UnitChanged(); },
                                                          [this] { RebuildValueItems(); })) {}

TKxPropertyMenuItem::~TKxPropertyMenuItem() {
  // The sinks' callbacks use this object, so they go first. The sub-menu is then detached from the
  // action before the member that owns it is destroyed.
  FChangeSinks.reset();
  setMenu(static_cast<QMenu*>(nullptr));
}

// Null when nothing is bound or the bound item is not a property; callers test for it.
ComPtr<IKxProperty> TKxPropertyMenuItem::KxProperty() const {
  const ComPtr<IKxInterfaceItem> item = GetKxInterfaceItem();
  return item ? QueryAs<IKxProperty>(item.get()) : nullptr;
}

void TKxPropertyMenuItem::SetKxProperty(IKxProperty* property) {
  // The old entries and connections go before the new item is set, so no event of the former
  // property reaches the new binding.
  ClearValueItems();
  FChangeSinks->Disconnect();
  SetKxInterfaceItem(property);
  if (!property) return;
  // Built before connecting, because Connect may raise; the entry then still shows the property's
  // values.
  RebuildValueItems();
  FChangeSinks->Connect(property);
}

void TKxPropertyMenuItem::ItemHiding() {
  FChangeSinks->Disconnect();
  TKxInterfaceItemMenuItem::ItemHiding();
}

void TKxPropertyMenuItem::ClearValueItems() {
  // The list holds plain pointers to entries that live in the value menu, so it is emptied before
  // that menu is deleted, and the action drops the menu before that as well.
  FValueItems.clear();
  setMenu(static_cast<QMenu*>(nullptr));
  FValueMenu.reset();
}

void TKxPropertyMenuItem::RebuildValueItems() {
  ClearValueItems();
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  const TKxPropertyUIValues list(property.get());
  setText(MenuItemText(list.Caption()));
  FIsBool = list.IsBool();
  setCheckable(FIsBool);
  setChecked(list.Checked());
  setEnabled(property->GetEnabled() && list.Enabled());
  // Drops the image of the former value; without a checked entry below, the entry stays without an
  // image.
  SetImageIndex(-1);
  // Without listed values there is no sub-menu, and Click then opens the input for a value
  // instead.
  if (list.Count() == 0) return;
  FValueMenu = std::make_unique<QMenu>();
  UseValueMenuStyle(FValueMenu.get());
  FValueItems = AddValueEntries(FValueMenu.get(), list);
  for (TKxInterfaceItemMenuItemSub* entry : FValueItems) {
    connect(entry, &QAction::triggered, this, [this, entry](bool checkedNow) { ValueItemClick(entry, checkedNow); });
    entry->setIcon(ImageListIcon(FImages, entry->ImageIndex));
    // If several entries are checked, the image of the last one stays.
    if (entry->isChecked()) SetImageIndex(entry->ImageIndex);
  }
  setMenu(FValueMenu.get());
}

void TKxPropertyMenuItem::SetImages(const TImageList* images) {
  FImages = images;
  UpdateIcons();
}

void TKxPropertyMenuItem::SetImageIndex(int value) {
  FImageIndex = value;
  setIcon(ImageListIcon(FImages, FImageIndex));
}

void TKxPropertyMenuItem::UpdateIcons() {
  setIcon(ImageListIcon(FImages, FImageIndex));
  for (TKxInterfaceItemMenuItemSub* entry : FValueItems) entry->setIcon(ImageListIcon(FImages, entry->ImageIndex));
}

void TKxPropertyMenuItem::ValueItemClick(TKxInterfaceItemMenuItemSub* entry, bool checkedNow) {
  const ComPtr<IKxProperty> property = KxProperty();
  // Example for the state below: an entry that was checked arrives with checkedNow false, so
  // wasChecked is true. An entry that is not checkable always gives false.
  if (!property) return;
  // Qt has toggled the check mark already; the choice depends on the state before the click.
  const bool wasChecked = entry->isCheckable() && !checkedNow;
  try {
    ApplyValueEntry(property.get(), entry, wasChecked, &TracePrefix);
  } catch (const std::exception& e) {
    // Qt changed the mark although the value was not applied, so the marks are taken from the
    // property again before the message appears.
    CheckValueEntries(property.get(), FValueItems);
    ShowExceptionMessage(e);
  }
}

void TKxPropertyMenuItem::Click() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  if (FIsBool) {
    TTracePrefixGuard prefix(QStringLiteral("PropertyMenuItem.Click"));
    // The new state is the inverse of the property's value, not of the check mark. The value is
    // then read back, so that mark and trace show what the property holds after the write.
    property->SetValue(!AttributeValueToBool(property->GetValue()));
    const QVariant readBack = property->GetValue();
    setChecked(AttributeValueToBool(readBack));
    TUsageStatistics::TraceValue(TracePrefix + property->GetItemName(), readBack);
  } else if (FValueItems.isEmpty()) {
    EditPropertyUserDefinedValue(property.get(), nullptr);
  }
}

QString TKxPropertyMenuItem::ValueCaption(const ComPtr<IKxProperty>& property, bool withValue) const {
  const QString name = property->GetItemDisplayName();
  const QString value = withValue ? PropertyToUIString(property.get(), kPropertyTextUseDecimalCount) : QString();
  // An empty value text gives the bare name instead of a pair of empty parentheses.
  return value.isEmpty() ? name : MenuItemText(name + QChar(8) + u'(' + value + u')');
}

void TKxPropertyMenuItem::PropertyChanged() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  if (FIsBool) {
    const QVariant value = property->GetValue();
    // An empty value counts as unchecked and is tested first, so it never reaches the conversion.
    setChecked(!VarIsEmpty(value) && AttributeValueToBool(value));
    return;
  }
  setText(ValueCaption(property, true));
  if (FValueItems.isEmpty()) return;
  // The entry shows the preset image of the value it matched; other values keep the image.
  const int matched = CheckValueEntries(property.get(), FValueItems);
  QList<int32_t> images;
  // The matched entry's position indexes the preset images, which may be fewer than the entries:
  // match 2 with two images leaves the image as it is, as does a negative match.
  if (matched >= 0 && PropertyPresetImageIndexes(property.get(), images) && matched < images.size())
    SetImageIndex(images[matched]);
}

void TKxPropertyMenuItem::UnitChanged() {
  const ComPtr<IKxProperty> property = KxProperty();
  // A Boolean entry shows no value text, so a new unit changes nothing in it.
  if (!property || FIsBool) return;
  setText(ValueCaption(property, !VarIsEmpty(property->GetValue())));
  RebuildValueItems();
}
