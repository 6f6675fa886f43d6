#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A string tree whose long operations (filling, sorting, column fitting) ask GetOperationCanceled
// every few thousand rows, so that a handler of OnOperationProgress can show progress or cancel.
// A click on a column's header sorts by that column, ascending first, then the other way.

#include <QTreeView>
#include <functional>

#include "coregui/uibase/kx_string_tree_model.h"

class TKxVirtualStringTree : public QTreeView {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TKxVirtualStringTree* Sender)>;

  explicit TKxVirtualStringTree(int nColumns, QWidget* AParent = nullptr);

  TKxStringTreeModel* Model() const { return FModel; }

  // Each answers false when cancelled: a fill keeps the rows made so far, a sort the old order,
  // a fitting the old widths.
  // FillTree appends below AParent, the top level by default.
  bool FillTree(int nCount, const TKxStringTreeModel::TRowTexts& RowTexts, const QModelIndex& AParent = {});
  bool SortTree(int nColumn, Qt::SortOrder AOrder);
  bool AutoFitColumns();

  // Stops the running operations at their next check; nothing without one.
  void CancelOperation();
  int OperationCount() const { return FOperationCount; }
  // Raises OnOperationProgress first while an operation runs, then answers whether it is cancelled.
  virtual bool GetOperationCanceled();

  TNotifyEvent OnOperationProgress;

 private:
  bool RunOperation(const std::function<bool()>& AOperation);
  void HeaderSortChanged(int nColumn, Qt::SortOrder AOrder);
  // The width the column needs for the text of every row shown, or -1 when cancelled.
  int FittingWidth(int nColumn);

  TKxStringTreeModel* FModel;
  int FOperationCount = 0;
  bool FOperationCanceled = false;
  // The header's indicator of the order the rows are in; none before the first sort.
  int FSortColumn = -1;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
