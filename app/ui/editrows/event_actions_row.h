#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The event actions of a standalone instrument: name, event and action, in list order. The popup
// adds, edits and deletes them.

#include "ui/editrows/list_view_row.h"

class IEventAction;
class IEventActions;

class TKxPropertyEditRowFrameEventActions : public TKxPropertyEditRowFrameListView {
 public:
  explicit TKxPropertyEditRowFrameEventActions(QWidget* owner);
  static TKxPropertyEditRowFrameEventActions* CreateControl(IKxInterfaceItem* AItem, QWidget* AParent);

  // Null outside the list.
  ComPtr<IEventAction> ActionAt(int i) const;
  QString CellText(int row, int column) const;
  void AddEventAction();
  void EditFocusedEventAction();
  void DeleteSelectedEventActions();

 protected:
  void UpdateValue() override;

 private:
  ComPtr<IEventActions> FEventActions;
};
