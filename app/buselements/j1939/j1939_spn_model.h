#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The chooser's rows as a table model: columns "SPN", "Name" and "Unit"; group headers (SPN 0)
// carry the group's text. Check boxes in the first column choose rows, several or one; the
// choice is kept as (PGN, SPN) pairs in the order they were checked, across refreshes.

#include "buselements/j1939/j1939_database.h"

#include <QAbstractTableModel>

#include <vector>

class TJ1939SPNModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<TJ1939ChooserRow> rows);
  const std::vector<TJ1939ChooserRow>& Rows() const { return FRows; }
  static bool IsHeader(const TJ1939ChooserRow& row) { return row.SPN == 0; }

  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  const std::vector<TJ1939Pair>& SelectedPairs() const { return FSelected; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  bool IsSelected(const TJ1939ChooserRow& row) const;

  std::vector<TJ1939ChooserRow> FRows;
  std::vector<TJ1939Pair> FSelected;
  bool FMultiSelect = true;
};
