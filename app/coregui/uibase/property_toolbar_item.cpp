/*
 * Keeps a toolbar action's caption, check state, drop-down menu and image in step with one
 * property. SetKxProperty builds the value entries, writes the caption and only then connects the
 * change sinks, whose callbacks lead to PropertyChanged, UnitChanged and RebuildValueItems. User
 * input arrives through Click or ValueItemClick, and both can write to the property. FIsBool and
 * FValueItems, filled by RebuildValueItems, decide which path a click or a change takes.
 * UpdateCaption reads the check state of a Boolean, so that state has to be current before it
 * runs.
 */
#include "coregui/uibase/property_toolbar_item.h"

#include <QMenu>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/variant_array.h"
#include "coregui/uibase/menu_captions.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/property_change_sinks.h"
#include "coregui/uibase/property_user_value.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_presets.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/items/property_values.h"

// PropertyChanged is virtual and is reached through a lambda, so an override in a derived class
// receives the events too.
TKxPropertyTBItem::TKxPropertyTBItem(QObject* AOwner)
    : TKxInterfaceItemTBItem(AOwner),
      FChangeSinks(std::make_unique<TPropertyChangeSinks>([this] { PropertyChanged(); }, [this] { UnitChanged(); },
                                                          [this] { RebuildValueItems(); })) {}

TKxPropertyTBItem::~TKxPropertyTBItem() {
  // The sinks go first, so that no change event calls into an item being taken apart; the menu is
  // detached before FValueMenu deletes it.
  FChangeSinks.reset();
  setMenu(static_cast<QMenu*>(nullptr));
}

ComPtr<IKxProperty> TKxPropertyTBItem::KxProperty() const {
  const ComPtr<IKxInterfaceItem> item = GetKxInterfaceItem();
  return item ? QueryAs<IKxProperty>(item.get()) : nullptr;
}

void TKxPropertyTBItem::SetKxProperty(IKxProperty* property) {
  ClearValueItems();
  FChangeSinks->Disconnect();
  SetKxInterfaceItem(property);
  if (!property) {
    setIconText(QString());
    setToolTip(QString());
    return;
  }
  RebuildValueItems();
  // The caption shows the value even when the property turns out to have no change events.
  UpdateCaption();
  FChangeSinks->Connect(property);
}

void TKxPropertyTBItem::SetShortCaption(bool value) {
  if (value == FShortCaption) return;
  FShortCaption = value;
  UpdateCaption();
}

void TKxPropertyTBItem::SetSeperateLines(bool value) {
  if (value == FSeperateLines) return;
  FSeperateLines = value;
  UpdateCaption();
}

void TKxPropertyTBItem::ItemHiding() {
  FChangeSinks->Disconnect();
  TKxInterfaceItemTBItem::ItemHiding();
}

void TKxPropertyTBItem::ClearValueItems() {
  // The entries belong to the menu, so the pointers to them are dropped before the menu is
  // deleted.
  FValueItems.clear();
  setMenu(static_cast<QMenu*>(nullptr));
  FValueMenu.reset();
}

void TKxPropertyTBItem::RebuildValueItems() {
  ClearValueItems();
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  const TKxPropertyUIValues list(property.get());
  FIsBool = list.IsBool();
  setCheckable(FIsBool);
  setChecked(list.Checked());
  setEnabled(property->GetEnabled() && list.Enabled());
  // Without value images the item keeps the image its owner gave it.
  if (FUseSubItemImages) SetImageIndex(-1);
  FUseSubItemImages = false;
  for (int32_t i = 0; i < list.Count(); ++i) FUseSubItemImages = FUseSubItemImages || list.Items(i).ImageIndex() != -1;
  // Starts without an image; the loop below puts in that of a checked entry, the last one if
  // several are checked.
  if (FUseSubItemImages) SetImageIndex(-1);
  // Without listed values FValueItems stays empty, which Click takes as the sign to open the
  // editor for a property that is not Boolean.
  if (list.Count() == 0) return;
  FValueMenu = std::make_unique<QMenu>();
  UseValueMenuStyle(FValueMenu.get());
  FValueItems = AddValueEntries(FValueMenu.get(), list, nullptr, false);
  for (TKxInterfaceItemTBItemSub* entry : FValueItems) {
    connect(entry, &QAction::triggered, this, [this, entry](bool checkedNow) { ValueItemClick(entry, checkedNow); });
    if (entry->isChecked() && FUseSubItemImages) SetImageIndex(entry->ImageIndex);
  }
  setMenu(FValueMenu.get());
}

// Example for a set: a click on a checked entry arrives with checkedNow false, so wasChecked is
// true and ApplyValueEntry clears the bit.
void TKxPropertyTBItem::ValueItemClick(TKxInterfaceItemTBItemSub* entry, bool checkedNow) {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  // Qt has toggled the check mark already; the choice depends on the state before the click.
  const bool wasChecked = entry->isCheckable() && !checkedNow;
  try {
    ApplyValueEntry(property.get(), entry, wasChecked, &TracePrefix);
  } catch (const std::exception& e) {
    // After a failed set the mark toggled by Qt may disagree with the property, so the marks are
    // taken from its value again before the message appears.
    CheckValueItems(property.get());
    ShowExceptionMessage(e);
  }
}

void TKxPropertyTBItem::Click() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  if (FIsBool) {
    property->SetValue(!AttributeValueToBool(property->GetValue()));
    // Read back rather than assumed, so that button and trace show what the property holds even if
    // it did not take the new value.
    const QVariant readBack = property->GetValue();
    setChecked(AttributeValueToBool(readBack));
    TUsageStatistics::TraceValue(TracePrefix + property->GetItemName(), readBack);
  } else if (FValueItems.isEmpty()) {
    EditPropertyUserDefinedValue(property.get(), nullptr);
  }
}

void TKxPropertyTBItem::CheckValueItems(IKxProperty* property) {
  const QVariant value = property->GetValue();
  const bool isSet = property->GetKind() && property->GetKind()->Kind == TTypeKind::tkSet;
  if (VarIsEmpty(value) || isSet) {
    CheckValueEntries(property, FValueItems);
  } else {
    // Every equal entry is checked, and so is the entry for a value of the user's own.
    for (TKxInterfaceItemTBItemSub* entry : FValueItems)
      entry->setChecked(VarIsEmpty(entry->Value) || PropertyValuesEqual(entry->Value, value, 0));
  }
  if (!FUseSubItemImages) return;
  QList<int32_t> images;
  PropertyPresetImageIndexes(property, images);
  int image = -1;
  // The images run parallel to the entries, and a checked entry without an image is passed over.
  // With images -1, 4, 7 and entries 0 and 2 checked, entry 0 leaves image at -1 and entry 2 makes
  // it 7.
  for (int i = 0; i < FValueItems.size() && image < 0; ++i)
    if (FValueItems[i]->isChecked() && i < images.size()) image = images[i];
  SetImageIndex(image);
}

void TKxPropertyTBItem::PropertyChanged() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  if (FIsBool) {
    const QVariant value = property->GetValue();
    // An empty value counts as unchecked and is not passed to the conversion.
    setChecked(!VarIsEmpty(value) && AttributeValueToBool(value));
  } else if (!FValueItems.isEmpty()) {
    CheckValueItems(property.get());
  }
  UpdateCaption();
}

void TKxPropertyTBItem::UnitChanged() {
  UpdateCaption();
  RebuildValueItems();
}

// For a name "Range" and a value text "10 V" the caption is "Range: 10 V", or "10 V" when short.
// For an empty value it is "Range" or "-", while the hint reads "Range: -".
void TKxPropertyTBItem::UpdateCaption() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  const QString separator = FSeperateLines ? QStringLiteral(":\n\r") : QStringLiteral(": ");
  const QString name = DisplayName.isEmpty() ? property->GetItemDisplayName() : DisplayName;
  const QVariant value = property->GetValue();
  QString valueText;
  if (VarIsEmpty(value)) {
    valueText = QStringLiteral("-");
    if (!FIsBool) setText(FShortCaption ? valueText : name);
  } else if (FIsBool) {
    // The text of a Boolean item is left as it is; the state goes into the hint only.
    valueText = UIString(isChecked() ? KXID_ENABLED : KXID_DISABLED);
  } else {
    valueText = PropertyToUIString(property.get(), kPropertyTextUseDecimalCount);
    if (valueText.isEmpty()) {
      valueText = QStringLiteral("''");
      setText(FShortCaption ? valueText : name);
    } else {
      setText(FShortCaption ? valueText : name + separator + valueText);
    }
  }
  // The button shows the lines without the carriage return that follows each line feed.
  setIconText(QString(text()).remove(u'\r'));
  setToolTip(name + QStringLiteral(": ") + valueText);
}

TKxPropertyTBItemShortCaption::TKxPropertyTBItemShortCaption(QObject* AOwner) : TKxPropertyTBItem(AOwner) {
  SetShortCaption(true);
}
