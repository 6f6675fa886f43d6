#pragma once
// The grid's rows as a table model: cell texts, fonts and colours are made from the row each
// time they are asked, nothing per cell is kept. Rows that a filter hides leave the model
// through an index of the visible rows; the row-number column still counts every row.

#include "buselements/datagrid/grid_row_types.h"

#include <QAbstractTableModel>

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
  // Decides per row whether it is shown; unset: every row.
  void SetRowVisibility(std::function<bool(TRowId, const TGridRowData&)> visible);
  // After the rows, their order or the columns changed.
  void Refresh();
  void BeginChange();
  void EndChange();

 private:
  void RebuildVisible();

  TDataGridRows& FRows;
  std::function<bool(TRowId, const TGridRowData&)> FRowVisible;
  std::vector<int64_t> FVisible;  // grid rows of the model rows while a visibility test is set
  int FChangeDepth = 0;
};
