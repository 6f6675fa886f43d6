#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's rows as a table model: cell texts, fonts and colours are made from the row each
// time they are asked, nothing per cell is kept. Rows that a filter hides leave the model
// through an index of the visible rows; the row-number column still counts every row.
//
// The model shows the rows and columns it last told its views of: rows the grid appends reach
// the views only through RowsAppended (as inserted rows, asking only them whether they show) or
// a reset, so a view never meets rows it has not heard of. A table view walks all its rows
// after every insertion (its header's positions), so once it holds many rows it hears of new
// ones at most ten times a second, as a stream's display needs no more.

#include "buselements/datagrid/grid_row_types.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class TDataGridRows;

class TDataGridModel : public QAbstractTableModel {
 public:
  explicit TDataGridModel(TDataGridRows& rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The grid row (position in the present order) of a model row.
  int64_t GridRow(int modelRow) const;
  // Decides per row whether it is shown; unset: every row. Each of the two ways replaces the other.
  void SetRowVisibility(std::function<bool(TRowId, const TGridRowData&)> visible);
  // The positions of the count grid rows from position first on that show, appended to shown in
  // order; true instead when every one of them shows (shown may then be left as it was).
  using TShownRows = std::function<bool(int64_t first, int64_t count, std::vector<uint32_t>& shown)>;
  // In place of a row visibility: the rows that show, asked a range at a time, so that a model
  // over a million rows calls no function per row.
  void SetShownRows(TShownRows shown);
  // After the rows, their order or the columns changed.
  void Refresh();
  void BeginChange();
  void EndChange();
  // The grid appended rows at the end of its order and changed nothing else of the rows the
  // model shows; new columns make it a reset.
  void RowsAppended();
  // The grid's first count rows went (the oldest, by its row limit); the views hear of it with
  // the rows appended next, as removed rows at the top.
  void FrontRowsDropped(int64_t count);
  // Counts the model's resets.
  uint64_t Resets() const { return FResets; }
  // Hands the appended rows that wait on to the views now.
  void CatchUp();
  // Beyond this many rows the views hear of appended rows at most every kCatchUpInterval ms.
  static constexpr int64_t kCatchUpRows = 100000;
  static constexpr int kCatchUpInterval = 100;
  // Milliseconds on a monotonic clock; the steady clock unless a test sets its own.
  using TClock = std::function<int64_t()>;
  void SetClock(TClock clock);
  // The cells of shown rows changed (rows merged into).
  void CellsChanged();
  // A column's caption, hint, unit or visibility changed.
  void ColumnChanged(int column);

 private:
  void RebuildVisible();
  void RemoveDroppedRows();
  // New model rows at the end for the grid rows from FKnownRows that show (all of them or not).
  void AppendShown(const std::vector<uint32_t>& gridRows, bool allOfThem);
  // The rows of count from first on that show, as SetShownRows tells them; true: all of them.
  bool ShownRowsOf(int64_t first, int64_t count, std::vector<uint32_t>& shown) const;

  TDataGridRows& FRows;
  std::function<bool(TRowId, const TGridRowData&)> FRowVisible;
  TShownRows FShownRowsOf;
  // Grid rows of the model rows once a row is hidden; while every row shows, model row and
  // grid row are one and nothing is kept per row.
  std::vector<uint32_t> FVisible;
  bool FAllVisible = true;
  int64_t FKnownRows = 0;  // the grid rows the model has looked at
  // Rows that went from the front of the grid since the views heard: the model's rows stand
  // for the grid rows this many places further on.
  int64_t FPendingDrops = 0;
  uint64_t FResets = 0;
  int FShownRows = 0;
  int FShownColumns = 0;
  int FChangeDepth = 0;
  TClock FClock;
  int64_t FLastCatchUp = 0;  // on FClock
  QTimer FCatchUpTimer;
};
