/*
 * Presents the rows of a TDataGridRows to table views and reads each cell from them when asked.
 * Its own state is a snapshot of what the views were last told: the shown row and column counts,
 * the grid rows looked at, an optional index of visible rows, and the front rows dropped since.
 * Changes reach the views either as a reset between BeginChange and EndChange, or through CatchUp,
 * which first removes dropped rows and then inserts appended ones. RowsAppended runs CatchUp at
 * once or leaves it to a timer.
 */
#include "buselements/datagrid/data_grid_model.h"

#include "buselements/datagrid/data_grid_rows.h"

#include <QColor>
#include <QFont>

#include <algorithm>
#include <chrono>
#include <climits>
#include <numeric>

namespace {

Qt::Alignment AlignmentOf(TElementAlignment alignment) {
  switch (alignment) {
    case TElementAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case TElementAlignment::taCenter: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

int64_t SteadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// RebuildVisible takes the first snapshot without a reset, as no view can be attached yet. It
// reads FClock, so the clock has to be set before it runs.
TDataGridModel::TDataGridModel(TDataGridRows& rows, QObject* parent)
    : QAbstractTableModel(parent), FRows(rows), FClock(SteadyMilliseconds) {
  FCatchUpTimer.setSingleShot(true);
  connect(&FCatchUpTimer, &QTimer::timeout, this, [this] { CatchUp(); });
  RebuildVisible();
}

// Two clocks need not share a zero point, so the time of the last catch-up is taken again from the
// new one.
void TDataGridModel::SetClock(TClock clock) {
  FClock = std::move(clock);
  FLastCatchUp = FClock();
}

int TDataGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FShownRows; }

int TDataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FShownColumns; }

// The stored positions date from before the pending drops. With 3 drops pending and every row
// shown, model row 5 is grid row 2, while model row 2 gives -1 because its grid row is gone.
int64_t TDataGridModel::GridRow(int modelRow) const {
  if (modelRow < 0 || modelRow >= FShownRows) return -1;
  const int64_t row = (FAllVisible ? modelRow : int64_t(FVisible[size_t(modelRow)])) - FPendingDrops;
  return row >= 0 ? row : -1;
}

QVariant TDataGridModel::data(const QModelIndex& index, int role) const {
  const int64_t row = GridRow(index.row());
  const int column = index.column();
  if (row < 0 || row >= FRows.RowCount() || column < 0 || column >= FShownColumns) return {};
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
  if (orientation != Qt::Horizontal || section < 0 || section >= FShownColumns) return {};
  if (role == Qt::DisplayRole) return FRows.ColumnState(section).Caption;
  if (role == Qt::ToolTipRole) return FRows.ColumnState(section).Hint;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  return {};
}

void TDataGridModel::SetRowVisibility(std::function<bool(TRowId, const TGridRowData&)> visible) {
  beginResetModel();
  FRowVisible = std::move(visible);
  FShownRowsOf = nullptr;
  RebuildVisible();
  endResetModel();
}

void TDataGridModel::SetShownRows(TShownRows shown) {
  beginResetModel();
  FShownRowsOf = std::move(shown);
  FRowVisible = nullptr;
  RebuildVisible();
  endResetModel();
}

bool TDataGridModel::ShownRowsOf(int64_t first, int64_t count, std::vector<uint32_t>& shown) const {
  if (FShownRowsOf) return FShownRowsOf(first, count, shown);
  if (!FRowVisible) return true;
  const size_t before = shown.size();
  for (int64_t r = first; r < first + count; ++r)
    if (FRowVisible(FRows.RowId(r), FRows.RowData(r))) shown.push_back(uint32_t(r));
  return shown.size() - before == size_t(count);
}

// Must run inside a reset, except in the constructor, as it replaces the counts and the index
// without telling the views. The timer and the pending drops are void because the rows are read
// afresh.
void TDataGridModel::RebuildVisible() {
  FCatchUpTimer.stop();
  FLastCatchUp = FClock();
  FVisible.clear();
  FAllVisible = true;
  FPendingDrops = 0;
  // Qt numbers rows with int, so grid rows past INT_MAX stay out of the model.
  FKnownRows = std::min<int64_t>(FRows.RowCount(), INT_MAX);
  FShownColumns = FRows.ColumnCount();
  if (ShownRowsOf(0, FKnownRows, FVisible))
    FVisible = {};
  else
    FAllVisible = false;
  FShownRows = FAllVisible ? int(FKnownRows) : int(FVisible.size());
  // An index of every row is no index.
  if (!FAllVisible && FVisible.size() == size_t(FKnownRows)) {
    FVisible = {};
    FAllVisible = true;
  }
}

void TDataGridModel::BeginChange() {
  if (FChangeDepth++ == 0) beginResetModel();
}

void TDataGridModel::EndChange() {
  // Only the outermost EndChange rebuilds; one without a matching BeginChange does nothing.
  if (FChangeDepth == 0 || --FChangeDepth > 0) return;
  RebuildVisible();
  endResetModel();
  ++FResets;
}

void TDataGridModel::Refresh() {
  BeginChange();
  EndChange();
}

void TDataGridModel::RowsAppended() {
  // Inside a change the reset at its end takes them in.
  if (FChangeDepth > 0) return;
  const int64_t sinceCatchUp = FClock() - FLastCatchUp;
  // A changed column count is not held back. Otherwise a catch-up 30 ms ago makes the timer wait
  // the remaining 70 ms, and a running timer is left alone so that steady appends cannot put it
  // off.
  if (FKnownRows >= kCatchUpRows && sinceCatchUp < kCatchUpInterval && FRows.ColumnCount() == FShownColumns) {
    if (!FCatchUpTimer.isActive()) FCatchUpTimer.start(int(kCatchUpInterval - sinceCatchUp));
    return;
  }
  CatchUp();
}

void TDataGridModel::FrontRowsDropped(int64_t count) {
  // Inside a change the reset at its end takes it in.
  if (FChangeDepth == 0) FPendingDrops += count;
}

// With the index 1, 4, 7 and 5 drops pending, lower_bound finds 2 model rows gone, and the 7 that
// stays becomes 2.
void TDataGridModel::RemoveDroppedRows() {
  const int64_t dropped = FPendingDrops;
  // The model rows whose grid rows went lead the model; its index only ever grows.
  const int64_t gone = FAllVisible
                           ? std::min<int64_t>(dropped, FShownRows)
                           : std::lower_bound(FVisible.begin(), FVisible.end(), uint64_t(dropped)) - FVisible.begin();
  if (gone > 0) beginRemoveRows({}, 0, int(gone - 1));
  // The drops are settled only after beginRemoveRows, since code that runs on its signal still
  // maps rows through GridRow.
  FPendingDrops = 0;
  FShownRows -= int(gone);
  FKnownRows = std::max<int64_t>(0, FKnownRows - dropped);
  if (!FAllVisible) {
    FVisible.erase(FVisible.begin(), FVisible.begin() + gone);
    for (uint32_t& row : FVisible) row -= uint32_t(dropped);
  }
  if (gone > 0) endRemoveRows();
}

void TDataGridModel::CatchUp() {
  FCatchUpTimer.stop();
  if (FChangeDepth > 0) return;
  // The drops come off FKnownRows first; otherwise the comparison below would take the grid for
  // shrunk and force a reset.
  if (FPendingDrops > 0) RemoveDroppedRows();
  if (FRows.ColumnCount() != FShownColumns || FRows.RowCount() < FKnownRows) {
    Refresh();
    return;
  }
  FLastCatchUp = FClock();
  const int64_t known = std::min<int64_t>(FRows.RowCount(), INT_MAX);
  if (known == FKnownRows) return;
  std::vector<uint32_t> shown;
  const bool all = ShownRowsOf(FKnownRows, known - FKnownRows, shown);
  if (all) {
    // ShownRowsOf may leave shown as it was when all rows show, so the positions are filled in
    // here: 5 known rows growing to 8 give 5, 6, 7.
    shown.resize(size_t(known - FKnownRows));
    std::iota(shown.begin(), shown.end(), uint32_t(FKnownRows));
  }
  AppendShown(shown, all);
  // Hidden rows count as known too, so they are not asked about again.
  FKnownRows = known;
}

void TDataGridModel::AppendShown(const std::vector<uint32_t>& gridRows, bool allOfThem) {
  if (FAllVisible && !allOfThem) {
    // The first hidden row: from here on the model keeps the index.
    FVisible.reserve(size_t(FShownRows) + gridRows.size());
    for (int r = 0; r < FShownRows; ++r) FVisible.push_back(uint32_t(r));
    FAllVisible = false;
  }
  if (gridRows.empty()) return;
  beginInsertRows({}, FShownRows, FShownRows + int(gridRows.size()) - 1);
  if (!FAllVisible) FVisible.insert(FVisible.end(), gridRows.begin(), gridRows.end());
  FShownRows += int(gridRows.size());
  endInsertRows();
}

void TDataGridModel::CellsChanged() {
  // Without a row or a column, index(0, 0) is invalid and there is nothing to report; inside a
  // change the reset covers it.
  if (FChangeDepth > 0 || FShownRows == 0 || FShownColumns == 0) return;
  emit dataChanged(index(0, 0), index(FShownRows - 1, FShownColumns - 1));
}

void TDataGridModel::ColumnChanged(int column) {
  // A column the views have not heard of yet comes with the next reset.
  if (FChangeDepth > 0 || column < 0 || column >= FShownColumns) return;
  emit headerDataChanged(Qt::Horizontal, column, column);
  if (FShownRows > 0) emit dataChanged(index(0, column), index(FShownRows - 1, column));
}
