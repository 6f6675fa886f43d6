#include "coregui/uibase/kx_string_tree_model.h"

#include <algorithm>

TKxStringTreeModel::TKxStringTreeModel(int nColumns, QObject* AParent)
    : QAbstractTableModel(AParent), FColumns(std::max(0, nColumns)) {}

int TKxStringTreeModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(FRows.size());
}

int TKxStringTreeModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FColumns; }

QVariant TKxStringTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return Text(index.row(), index.column());
}

QString TKxStringTreeModel::Text(int nRow, int nColumn) const {
  if (nRow < 0 || nRow >= int(FRows.size()) || nColumn < 0) return {};
  const QStringList& row = FRows[nRow];
  return nColumn < row.size() ? row[nColumn] : QString();
}

int TKxStringTreeModel::FillRows(int nCount, const TRowTexts& RowTexts, const TOperationCheck& Stop) {
  int appended = 0;
  while (appended < nCount) {
    const int batch = std::min(kKxRowsPerOperationCheck, nCount - appended);
    const int first = int(FRows.size());
    beginInsertRows({}, first, first + batch - 1);
    for (int i = 0; i < batch; ++i) FRows.push_back(RowTexts(appended + i));
    endInsertRows();
    appended += batch;
    if (appended < nCount && Stop()) break;
  }
  return appended;
}

bool TKxStringTreeModel::SortRows(int nColumn, Qt::SortOrder AOrder, const TOperationCheck& Stop) {
  const int n = int(FRows.size());
  const auto before = [&](int a, int b) {
    const int c = QString::compare(Text(a, nColumn), Text(b, nColumn), Qt::CaseInsensitive);
    return AOrder == Qt::AscendingOrder ? c < 0 : c > 0;
  };
  // A bottom-up merge sort, so that the work can be checked row by row.
  std::vector<int> order(n), merged(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  int sinceCheck = 0;
  for (int width = 1; width < n; width *= 2) {
    for (int low = 0; low < n; low += 2 * width) {
      const int mid = std::min(low + width, n), high = std::min(low + 2 * width, n);
      int a = low, b = mid, out = low;
      while (a < mid || b < high) {
        merged[out++] = (b >= high || (a < mid && !before(order[b], order[a]))) ? order[a++] : order[b++];
        if (++sinceCheck == kKxRowsPerOperationCheck) {
          sinceCheck = 0;
          if (Stop()) return false;
        }
      }
    }
    order.swap(merged);
  }
  Reorder(order);
  return true;
}

void TKxStringTreeModel::Reorder(const std::vector<int>& order) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRowOf(order.size());
  for (int i = 0; i < int(order.size()); ++i) newRowOf[order[i]] = i;
  const QModelIndexList oldIndexes = persistentIndexList();
  QModelIndexList newIndexes;
  for (const QModelIndex& index : oldIndexes) newIndexes << this->index(newRowOf[index.row()], index.column());
  std::vector<QStringList> rows;
  rows.reserve(FRows.size());
  for (int i : order) rows.push_back(std::move(FRows[i]));
  FRows.swap(rows);
  changePersistentIndexList(oldIndexes, newIndexes);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
