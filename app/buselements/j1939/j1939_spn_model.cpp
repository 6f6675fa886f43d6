/*
 * Serves a Qt item view from two separate stores: the rows last handed to SetRows(), and a list of
 * chosen (PGN, SPN) pairs. No row holds its own check state; data() searches the list for the
 * row's pair, and setData() edits the list. Replacing the rows therefore leaves the choice alone,
 * even for a pair that has no row at the moment.
 */
#include "buselements/j1939/j1939_spn_model.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include <algorithm>

void TJ1939SPNModel::SetRows(std::vector<TJ1939ChooserRow> rows) {
  beginResetModel();
  FRows = std::move(rows);
  endResetModel();
}

void TJ1939SPNModel::SetMultiSelect(bool value) {
  if (value == FMultiSelect) return;
  FMultiSelect = value;
  // Going to single choice keeps the pair at the front, so {A, B, C} becomes {A}. Without rows
  // there is no valid index to report, hence no signal.
  if (!FMultiSelect && FSelected.size() > 1) {
    FSelected.resize(1);
    if (!FRows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
  }
}

int TJ1939SPNModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FRows.size()); }

int TJ1939SPNModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

bool TJ1939SPNModel::IsSelected(const TJ1939ChooserRow& row) const {
  return std::find(FSelected.begin(), FSelected.end(), TJ1939Pair{row.PGN, row.SPN}) != FSelected.end();
}

QVariant TJ1939SPNModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TJ1939ChooserRow& row = FRows[size_t(index.row())];
  const bool header = IsHeader(row);
  switch (role) {
    case Qt::DisplayRole:
      if (header) return index.column() == 0 ? QVariant(row.Name) : QVariant();
      if (index.column() == 0) return qulonglong(row.SPN);
      return index.column() == 1 ? row.Name : row.Unit;
    case Qt::CheckStateRole:
      if (index.column() != 0) return {};
      return IsSelected(row) ? Qt::Checked : Qt::Unchecked;
    case Qt::FontRole:
      if (header) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::BackgroundRole:
      if (header) return QApplication::palette().button();
      return {};
    case Qt::ToolTipRole: return row.Description;
    default: return {};
  }
}

QVariant TJ1939SPNModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const titles[] = {"SPN", "Name", "Unit"};
  return section >= 0 && section < 3 ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags TJ1939SPNModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

bool TJ1939SPNModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 || index.row() >= rowCount()) return false;
  const TJ1939ChooserRow& row = FRows[size_t(index.row())];
  const TJ1939Pair pair{row.PGN, row.SPN};
  const bool check = value.toInt() == Qt::Checked;
  // Taking the pair out first keeps it in the list at most once and sends a pair checked again to
  // the end: {A, B} with A checked again becomes {B, A}.
  FSelected.erase(std::remove(FSelected.begin(), FSelected.end(), pair), FSelected.end());
  if (check) {
    if (!FMultiSelect) FSelected.clear();
    FSelected.push_back(pair);
  }
  // In single mode a check also clears some other row, whose position isn't known here, so the
  // whole first column is reported.
  emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, 0), {Qt::CheckStateRole});
  return true;
}
