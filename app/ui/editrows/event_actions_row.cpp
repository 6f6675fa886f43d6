/*
 * Shows the event actions held by a property's value in a three-column list and lets the user add,
 * edit and delete them. CreateControl takes the collection from the property before it binds the
 * item; the list model then asks CellText for each cell, which reads the live collection through
 * ActionAt. No texts are stored here, so UpdateValue only passes on the number of rows.
 */
#include "ui/editrows/event_actions_row.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "objectmodel/items/item_interfaces.h"
#include "signals/signal_interfaces.h"

#include <QTreeView>

TKxPropertyEditRowFrameEventActions::TKxPropertyEditRowFrameEventActions(QWidget* owner)
    : TKxPropertyEditRowFrameListView(owner) {
  AddColumn(UIString(KXID_NAME), 100);
  AddColumn(UIString(KXID_EVENT), 250);
  AddColumn(UIString(KXID_ACTION), 70);
  Model->CellText = [this](int row, int column) { return CellText(row, column); };
  // RunControlEvent catches a failing edit here, so that no standard exception travels through
  // Qt's event dispatch.
  connect(lvPropertyValue, &QAbstractItemView::doubleClicked, this,
          [this] { RunControlEvent([this] { EditFocusedEventAction(); }); });
  resize(width(), 150);
  lvPropertyValue->setSelectionMode(QAbstractItemView::ExtendedSelection);
  AddMenuItem(UIString(KXID_INSERT), QKeySequence(Qt::Key_Insert), [this] { AddEventAction(); });
  AddMenuItem(UIString(KXID_EDIT), QKeySequence(Qt::Key_E), [this] { EditFocusedEventAction(); });
  AddMenuItem(UIString(KXID_DELETE), QKeySequence(Qt::Key_Delete), [this] { DeleteSelectedEventActions(); });
}

TKxPropertyEditRowFrameEventActions* TKxPropertyEditRowFrameEventActions::CreateControl(IKxInterfaceItem* AItem,
                                                                                        QWidget* AParent) {
  auto* row = new TKxPropertyEditRowFrameEventActions(AParent);
  row->setObjectName(RunTimeControlName(row));
  // A null item, an item that is no property or a value without the interface leaves FEventActions
  // null: the row is still made, but its list is empty and Insert does nothing.
  if (const ComPtr<IKxProperty> property = AItem ? QueryAs<IKxProperty>(AItem) : nullptr)
    if (const ComPtr<IInterface> value = VarToInterface(property->GetValue()))
      row->FEventActions = QueryAs<IEventActions>(value.get());
  row->SetItem(AItem);
  return row;
}

ComPtr<IEventAction> TKxPropertyEditRowFrameEventActions::ActionAt(int i) const {
  // An action may have gone while its row is still listed.
  if (!FEventActions || i < 0 || i >= FEventActions->GetCount()) return nullptr;
  return FEventActions->GetItem(i);
}

QString TKxPropertyEditRowFrameEventActions::CellText(int row, int column) const {
  const ComPtr<IEventAction> action = ActionAt(row);
  if (!action) return QString();
  switch (column) {
    case 0: return action->GetName();
    case 1: return action->GetEventDescription();
    case 2: return action->GetActionDescription();
    default: return QString();
  }
}

void TKxPropertyEditRowFrameEventActions::UpdateValue() {
  SyncItemCount(FEventActions ? FEventActions->GetCount() : 0);
}

void TKxPropertyEditRowFrameEventActions::AddEventAction() {
  if (FEventActions) FEventActions->Add();
}

void TKxPropertyEditRowFrameEventActions::EditFocusedEventAction() {
  // An index outside the list gives a null action, and no form opens.
  if (const ComPtr<IEventAction> action = ActionAt(ItemIndex())) ShowObjectEditForm(action.get());
}

void TKxPropertyEditRowFrameEventActions::DeleteSelectedEventActions() {
  // Collected first: every deletion changes the list.
  QList<ComPtr<IEventAction>> selected;
  // Holding the actions themselves makes row numbers irrelevant: with rows 1 and 2 selected,
  // deleting row 1 first would move the other action to row 1, and index 2 would then hit the
  // wrong one.
  for (int row : SelectedItems())
    if (ComPtr<IEventAction> action = ActionAt(row)) selected << action;
  for (const ComPtr<IEventAction>& action : selected) action->Delete();
}
