#pragma once
// The rows of texts behind TKxVirtualStringTree. Its long operations ask a check every
// kKxRowsPerOperationCheck rows and stop as soon as the check answers true.

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

constexpr int kKxRowsPerOperationCheck = 4096;

class TKxStringTreeModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using TOperationCheck = std::function<bool()>;  // true: stop the operation
  using TRowTexts = std::function<QStringList(int nRow)>;

  explicit TKxStringTreeModel(int nColumns, QObject* AParent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QString Text(int nRow, int nColumn) const;

  // Appends nCount rows whose texts come from RowTexts(0 .. nCount - 1); a stop keeps the rows
  // appended so far. Returns the number appended.
  int FillRows(int nCount, const TRowTexts& RowTexts, const TOperationCheck& Stop);
  // A stable, case-insensitive sort of the rows by one column; a stop leaves the order unchanged
  // and answers false.
  bool SortRows(int nColumn, Qt::SortOrder AOrder, const TOperationCheck& Stop);

 private:
  void Reorder(const std::vector<int>& order);

  int FColumns;
  std::vector<QStringList> FRows;
};
