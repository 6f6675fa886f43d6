// SPDX-License-Identifier: GPL-3.0-or-later
// One measurement added to and one removed from a list of 100,000, as the measurements row
// applies them (single item insert and delete in the virtual list), beside a full reset of the
// same model per change, in a shown list view with a selection.
#include "ui/editrows/list_view_row.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 100000;

struct ShownList {
  ShownList() {
    model.AddColumn(QStringLiteral("Measurement"), 300);
    model.AddColumn(QStringLiteral("State"), 70);
    model.CellText = [](int row, int column) { return QStringLiteral("m%1.%2").arg(row).arg(column); };
    model.SetItemCount(kItems);
    view.setModel(&model);
    view.setUniformRowHeights(true);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.resize(463, 325);
    view.show();
    view.selectionModel()->select(model.index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
  }
  TVirtualListModel model;
  QTreeView view;
};

void BM_MeasurementListSingleInsertDelete(benchmark::State& state) {
  ShownList list;
  for (auto _ : state) {
    list.model.InsertItemAt(0);
    QCoreApplication::processEvents();
    list.model.DeleteItemAt(0);
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_MeasurementListSingleInsertDelete)->Unit(benchmark::kMicrosecond);

void BM_MeasurementListFullReset(benchmark::State& state) {
  ShownList list;
  for (auto _ : state) {
    list.model.SetItemCount(kItems + 1);
    QCoreApplication::processEvents();
    list.model.SetItemCount(kItems);
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_MeasurementListFullReset)->Unit(benchmark::kMicrosecond);

}  // namespace
