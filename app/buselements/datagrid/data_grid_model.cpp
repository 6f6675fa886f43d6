#include "buselements/datagrid/data_grid_model.h"

#include "buselements/datagrid/data_grid_rows.h"

#include <QColor>
#include <QFont>

namespace {

Qt::Alignment AlignmentOf(TElementAlignment alignment) {
  switch (alignment) {
    case TElementAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case TElementAlignment::taCenter: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

TDataGridModel::TDataGridModel(TDataGridRows& rows, QObject* parent) : QAbstractTableModel(parent), FRows(rows) {}

int TDataGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return int(FRowVisible ? int64_t(FVisible.size()) : std::min<int64_t>(FRows.RowCount(), INT32_MAX));
}

int TDataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows.ColumnCount(); }

int64_t TDataGridModel::GridRow(int modelRow) const {
  if (modelRow < 0) return -1;
  if (FRowVisible) return size_t(modelRow) < FVisible.size() ? FVisible[size_t(modelRow)] : -1;
  return modelRow < FRows.RowCount() ? modelRow : -1;
}

QVariant TDataGridModel::data(const QModelIndex& index, int role) const {
  const int64_t row = GridRow(index.row());
  const int column = index.column();
  if (row < 0 || column < 0 || column >= FRows.ColumnCount()) return {};
  switch (role) {
    case Qt::DisplayRole: return FRows.CellText(row, column);
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(FRows.ColumnState(column).Alignment));
    case Qt::FontRole:
    case Qt::ForegroundRole: {
      TElementFont font;
      if (!FRows.CellFont(row, column, font)) return {};
      if (role == Qt::ForegroundRole)
        return font.Color == TElementFont::clDefault ? QVariant() : QVariant(QColor::fromRgba(font.Color));
      if (!font.Bold && font.Family.isEmpty()) return {};
      QFont qfont;
      qfont.setBold(font.Bold);
      if (!font.Family.isEmpty()) qfont.setFamily(font.Family);
      return qfont;
    }
    default: return {};
  }
}

QVariant TDataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= FRows.ColumnCount()) return {};
  if (role == Qt::DisplayRole) return FRows.ColumnState(section).Caption;
  if (role == Qt::ToolTipRole) return FRows.ColumnState(section).Hint;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  return {};
}

void TDataGridModel::SetRowVisibility(std::function<bool(TRowId, const TGridRowData&)> visible) {
  beginResetModel();
  FRowVisible = std::move(visible);
  RebuildVisible();
  endResetModel();
}

void TDataGridModel::RebuildVisible() {
  FVisible.clear();
  if (!FRowVisible) return;
  for (int64_t r = 0; r < FRows.RowCount(); ++r)
    if (FRowVisible(FRows.RowId(r), FRows.RowData(r))) FVisible.push_back(r);
}

void TDataGridModel::BeginChange() {
  if (FChangeDepth++ == 0) beginResetModel();
}

void TDataGridModel::EndChange() {
  if (FChangeDepth == 0 || --FChangeDepth > 0) return;
  RebuildVisible();
  endResetModel();
}

void TDataGridModel::Refresh() {
  BeginChange();
  EndChange();
}
