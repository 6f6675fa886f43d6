/*
 * Builds the edit rows of an object. A builder registered for the object's class takes over
 * completely; otherwise the object's interface items are filtered, sorted and turned into rows one
 * by one. For an item an explicit control id has the first say, and the default id leaves the
 * choice to the type and attributes of the property. The order of creation matters, because an
 * action may join the actions row made just before it.
 */
#include "ui/editrows/edit_row_factory.h"

#include "core/objects/common_interfaces.h"
#include "core/objects/exception.h"
#include "objectmodel/items/interface_item_list.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_list_routines.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/property_presets.h"
#include "signals/routines/app_ui_items.h"
#include "signals/signal_interfaces.h"
#include "ui/editrows/action_rows.h"
#include "ui/editrows/button_group_rows.h"
#include "ui/editrows/check_box_rows.h"
#include "ui/editrows/combo_box_rows.h"
#include "ui/editrows/dual_edit_box_rows.h"
#include "ui/editrows/edit_box_rows.h"

#include <QHash>

namespace {

constexpr TUICategory kEditRowCategoryMin = 4000;
constexpr TUICategory kEditRowCategoryMax = 7000;

QHash<QUuid, TGetControlsFunction>& Registry() {
  // Being local to the function, the table is constructed on first use, so registrations made
  // during static initialisation of other units find it ready.
  static QHash<QUuid, TGetControlsFunction> registry;
  return registry;
}

ComPtr<IKxInterfaceItem> FindItemNamed(IKxInterfaceItemList* list, const QString& name) {
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    ComPtr<IKxInterfaceItem> item = list->GetInterfaceItem(i);
    if (item && item->GetItemName() == name) return item;
  }
  return nullptr;
}

// An attribute of the wrong type counts as absent.
template <class F, class T>
T ReadOr(F read, T absent) {
  try {
    return read();
  } catch (const std::exception&) {
    return absent;
  }
}

int32_t ControlIdOf(IKxInterfaceItem* item) {
  return ReadOr([item] { return InterfaceItemControlId(item); }, 0);
}
bool ControlIsSub(IKxProperty* property) {
  return ReadOr([property] { return PropertyControlIsSub(property); }, false);
}
int32_t ButtonsPerRow(IKxProperty* property) {
  return ReadOr([property] { return PropertyControlButtonsPerRow(property); }, 0);
}
TControlStepAlgorithm StepAlgorithmOf(IKxProperty* property) {
  return TControlStepAlgorithm(
      ReadOr([property] { return PropertyControlStepAlgorithm(property); }, int32_t(csaDigitFirst)));
}

// Both ends count: values from 0 to 3 make 4. The kind must not be null.
int32_t EnumerationValueCount(PTypeInfo kind) { return kind->MaxValue - kind->MinValue + 1; }

// Collects neighbouring actions in one row. Null means either that the item is no action or that
// it was added to an existing row, so callers cannot take null as a failure. Actions A and B, a
// property and then action C give three rows: A with B, the property, and C.
TCustomEditRowFrame* CreateActionsRow(IKxInterfaceItem* item, QWidget* parent) {
  const ComPtr<IKxAction> action = QueryAs<IKxAction>(item);
  if (!action) return nullptr;
  const QObjectList& children = parent->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    // Children that are no widgets, such as layouts, do not separate two actions.
    if (!(*it)->isWidgetType()) continue;
    if (auto* last = dynamic_cast<TActionsEditRowFrame*>(*it)) {
      last->Add(action.get());
      return nullptr;
    }
    // Only the last widget is considered; joining an earlier actions row would move the action
    // ahead of the rows in between.
    break;
  }
  TActionsEditRowFrame* row = TActionsEditRowFrame::CreateControl(parent);
  row->Add(action.get());
  return row;
}

// The property may be null for cidActionButtons alone, which does not use it;
// CreateInterfaceItemEditRowFrame checks this before the call.
TCustomEditRowFrame* CreateByControlId(int32_t controlId, IKxInterfaceItem* item, IKxProperty* property,
                                       QWidget* parent) {
  switch (controlId) {
    case cidCheckbox: return TKxPropertyEditRowFrameCheckBox::CreateControl(item, parent, ControlIsSub(property));
    case cidButtonGroup:
      return TKxPropertyEditRowFrameButtonGroup::CreateControl(item, parent, ButtonsPerRow(property));
    case cidComboBox: return TKxPropertyEditRowFrameComboBox::CreateControl(item, parent);
    case cidComboBoxDownUp: return TKxPropertyEditRowFrameComboBoxDownUp::CreateControl(item, parent);
    case cidEditBoxDualLeftRight: return TKxPropertyEditRowFrameEditBoxDualLeftRight::CreateControl(item, parent);
    // Rows requested by id get false for isHighLow and so show the maximum and minimum captions;
    // the automatic choice asks the property instead.
    case cidEditBoxDualDownUp: return TKxPropertyEditRowFrameEditBoxDualDownUp::CreateControl(item, parent, false);
    case cidEditBoxDualDownUpSym:
      return TKxPropertyEditRowFrameEditBoxDualDownUpSym::CreateControl(item, parent, false);
    case cidActionButtons: return CreateActionsRow(item, parent);
    // An unknown id yields no row and does not fall back to the automatic choice.
    default: return nullptr;
  }
}

// The first matching test wins, so the order is part of the behaviour: a read-only property gets a
// label whatever its type, and the plain text row is left for what nothing else claims.
TCustomEditRowFrame* CreateAutomatic(IKxInterfaceItem* item, IKxProperty* property, QWidget* parent) {
  const PTypeInfo kind = property->GetKind();
  if (property->IsReadOnly() || PropertyIsUserReadOnly(property))
    return TKxPropertyLabelRowFrame::CreateControl(item, parent);
  if (PropertyIsBoolean(property))
    return TKxPropertyEditRowFrameCheckBox::CreateControl(item, parent, ControlIsSub(property));
  if (PropertyIsEnumeration(property)) {
    // Up to 3 values are shown as buttons, 4 or more in a combo box.
    if (EnumerationValueCount(kind) > 3) return TKxPropertyEditRowFrameComboBox::CreateControl(item, parent);
    return TKxPropertyEditRowFrameButtonGroup::CreateControl(item, parent, ButtonsPerRow(property));
  }
  if (PropertyIsSet(property)) return TKxPropertyEditRowFrameSetCheckBox::CreateControl(item, parent);
  // Tested ahead of the integer kinds, since a colour stored as an integer would otherwise be
  // offered as a number to step.
  if (PropertyIsColor(property))
    return TKxPropertyEditRowFrameButtonGroupColor::CreateControl(item, parent, ButtonsPerRow(property));
  if (kind &&
      (kind->Kind == TTypeKind::tkInteger || kind->Kind == TTypeKind::tkInt64 || kind->Kind == TTypeKind::tkFloat)) {
    // When the user may not enter a value of their own, a number is chosen from the combo box and
    // not typed.
    if (!PropertyUserDefinedAllowed(property)) return TKxPropertyEditRowFrameComboBox::CreateControl(item, parent);
    auto* row = TKxPropertyEditRowFrameEditBoxDownUp::CreateControl(item, parent, StepAlgorithmOf(property));
    const QVariant step = PropertyControlStep(property);
    bool numeric = false;
    step.toDouble(&numeric);
    // Otherwise the row keeps its own default of 1. Setting Step after the row is created is early
    // enough, as it is read when a step is made.
    if (step.isValid() && numeric) row->Step = step;
    return row;
  }
  if (PropertyIsRange(property)) {
    if (PropertyControlRangeSymmetrical(property))
      return TKxPropertyEditRowFrameEditBoxDualDownUpSym::CreateControl(item, parent,
                                                                        PropertyControlRangeIsLowHigh(property));
    return TKxPropertyEditRowFrameEditBoxDualDownUp::CreateControl(item, parent,
                                                                   PropertyControlRangeIsLowHigh(property));
  }
  if (TKxPropertyUIValues::CanHavePresets(property))
    return TKxPropertyEditRowFrameComboBox::CreateControl(item, parent);
  return TKxPropertyEditRowFrameEditBox::CreateControl(item, parent);
}

}  // namespace

// An empty function removes the entry, and registering a class again replaces its earlier builder.
void RegisterEditRowControlsFunction(const QUuid& classGUID, TGetControlsFunction function) {
  if (!function) {
    Registry().remove(classGUID);
    return;
  }
  Registry().insert(classGUID, std::move(function));
}

ComPtr<IKxInterfaceItemList> GetEditRowInterfaceItems(IInterface* object) {
  ComPtr<IKxInterfaceItemList> items = AppUIItems().GetUIItemsFor(object, nullptr);
  // An empty list stands in for a missing one, so the filters below have a list to work on.
  if (!items) items = ComPtr<IKxInterfaceItemList>(NewObject<TKxInterfaceItemList>());
  if (QueryAs<ICustomMath>(object)) items = InterfaceItemListWithout(items.get(), QStringLiteral("Mask"));
  const ComPtr<IKxInterfaceItemList> all = InterfaceItemListWithoutMenuOnly(items.get());
  ComPtr<IKxInterfaceItemList> shown = InterfaceItemListByCategory(all.get(), kEditRowCategoryMin, kEditRowCategoryMax);
  shown = InterfaceItemListWithout(shown.get(), QStringLiteral("SwapInputs"));
  // Alias is searched for in the list before the category filter, so it is shown even when its
  // category lies outside 4000 to 7000. It has to be appended before the final sort to be ordered
  // with the rest.
  if (ComPtr<IKxInterfaceItem> alias = FindItemNamed(all.get(), QStringLiteral("Alias")))
    shown = InterfaceItemListAppend(shown.get(), alias.get());
  return SortInterfaceItemList(shown.get(), false);
}

void CreateObjectEditRows(IInterface* object, QWidget* parent) {
  const ComPtr<IControlledObject> controlled = QueryAs<IControlledObject>(object);
  // Without this interface there is no class GUID to look up, so the call fails with an exception
  // and creates no rows.
  if (!controlled) throw EIntfCastError();
  const auto registered = Registry().constFind(controlled->GetClassGUID());
  if (registered != Registry().constEnd()) {
    // A copy: the builder may register further classes while it runs.
    const TGetControlsFunction build = registered.value();
    build(object, parent);
    return;
  }
  CreateInterfaceItemsEditRows(GetEditRowInterfaceItems(object).get(), parent);
}

void CreateInterfaceItemsEditRows(IKxInterfaceItemList* list, QWidget* parent) {
  for (int32_t i = 0; i < list->GetCount(); ++i)
    if (ComPtr<IKxInterfaceItem> item = list->GetInterfaceItem(i)) CreateInterfaceItemEditRowFrame(item.get(), parent);
}

TCustomEditRowFrame* CreateInterfaceItemEditRowFrame(IKxInterfaceItem* item, QWidget* parent) {
  if (!item) return nullptr;
  const ComPtr<IKxProperty> property = QueryAs<IKxProperty>(item);
  const int32_t controlId = ControlIdOf(item);
  if (controlId != cidDefault) {
    // Controls other than the actions row edit properties.
    if (!property && controlId != cidActionButtons) return nullptr;
    return CreateByControlId(controlId, item, property.get(), parent);
  }
  // An item that is both a property and an action gets the property's row.
  if (property) return CreateAutomatic(item, property.get(), parent);
  // With the default id each action gets a row of its own; sharing a row takes cidActionButtons.
  if (QueryAs<IKxAction>(item)) return TKxActionEditRowFrame::CreateControl(item, parent);
  return nullptr;
}
