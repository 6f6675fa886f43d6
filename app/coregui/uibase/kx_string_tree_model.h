#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of texts behind TKxVirtualStringTree: top-level rows, each with child rows of its own.
// Its long operations ask a check every kKxRowsPerOperationCheck rows and stop as soon as the
// check answers true.

#include <QAbstractItemModel>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

constexpr int kKxRowsPerOperationCheck = 4096;

class TKxStringTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  using TOperationCheck = std::function<bool()>;  // true: stop the operation
  using TRowTexts = std::function<QStringList(int nRow)>;

  explicit TKxStringTreeModel(int nColumns, QObject* AParent = nullptr);
  ~TKxStringTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // The text of a row below AParent (the top level by default).
  QString Text(int nRow, int nColumn, const QModelIndex& AParent = {}) const;

  // Appends nCount rows below AParent whose texts come from RowTexts(0 .. nCount - 1); a stop
  // keeps the rows appended so far. Returns the number appended.
  int FillRows(int nCount, const TRowTexts& RowTexts, const TOperationCheck& Stop, const QModelIndex& AParent = {});
  // A stable, case-insensitive sort by one column of the rows of every level, each row keeping
  // its children; a stop leaves every level's order unchanged and answers false.
  bool SortRows(int nColumn, Qt::SortOrder AOrder, const TOperationCheck& Stop);

 private:
  struct TNode;
  struct TNewOrder;

  TNode* NodeOf(const QModelIndex& index) const;
  void Reorder(const std::vector<TNewOrder>& orders);

  int FColumns;
  std::unique_ptr<TNode> FRoot;
};
