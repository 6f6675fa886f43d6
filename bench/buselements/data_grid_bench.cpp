// SPDX-License-Identifier: GPL-3.0-or-later
// The data grid against Qt's own item model: adding a million decoded records, scrolling a view
// over them, sorting them by a number, and merging two sources' rows.

#include <benchmark/benchmark.h>

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <random>

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_model.h"
#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/data_grid_sort.h"
#include "buselements/element_classes.h"
#include "buselements/translators/standard_element_translators.h"
#include "data/data_factory.h"

namespace {

constexpr int32_t kMillion = 1000000;
// The peer's item model takes a tenth: a QStandardItem per cell of a million rows would not fit
// beside the other benchmarks; its figure is rows per second all the same.
constexpr int32_t kPeerRows = 100000;

// The time axis shared by the data sets of this file: position 20 lies at 20 µs.
TKXDataPtr LinearSeconds() {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  return factory->Build();
}

// Lays count records over sections of ten positions each; record 2 covers 20 to 29. Only the
// sections get values here, while the record array stays as CreateEx made it.
TKXDataPtr ProfibusRecords(int32_t count) {
  std::vector<TSection64> sections(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) sections[size_t(i)] = {int64_t(i) * 10, int64_t(i) * 10 + 9};
  const auto base = NewData<TKXCustomData>();
  base->SetArray(TKXArray::CreateOfRaw(vtSection64, sections.data(), count, 0));
  base->SetBase(LinearSeconds());
  const auto data = NewData<TKXCustomData>();
  data->SetArray(TKXArray::CreateEx(vtRecord, TypeInfoOf<TProfibusMessage>()->record, count, 0));
  data->SetBase(base);
  return data;
}

// Created on first use and kept for the whole process; the add benchmark and FilledGrid put this
// same data set into their grids.
const TKXDataPtr& MillionRecords() {
  static const TKXDataPtr data = ProfibusRecords(kMillion);
  return data;
}

// One grid for the scroll benchmark, the peer model and the append benchmark. They only read it,
// so none has to restore anything.
TDataGridRows& FilledGrid() {
  static TDataGridRows* rows = [] {
    auto* grid = new TDataGridRows;
    // Never asks for an abort, so that the grid is not told to stop partway through the rows.
    grid->AbortCheck = [] { return false; };
    grid->Add(MillionRecords(), 1);
    return grid;
  }();
  return *rows;
}

// Returns grid column indices in ascending order. The peers use the list to build items for the
// shown columns only, which keeps hidden columns out of their work.
std::vector<int32_t> VisibleColumns(const TDataGridRows& rows) {
  std::vector<int32_t> columns;
  for (int32_t c = 0; c < rows.ColumnCount(); ++c)
    if (rows.GetColumnVisible(c)) columns.push_back(c);
  return columns;
}

void BM_DataGridAddRecords(benchmark::State& state) {
  int64_t bytes = 0;
  for (auto _ : state) {
    // A new grid for each iteration, since rows added to a kept one would pile up. Its destruction
    // at the end of the loop body is timed too.
    TDataGridRows rows;
    rows.AbortCheck = [] { return false; };
    rows.Add(MillionRecords(), 1);
    // Read while the grid still exists; the counter after the loop shows the value of the last
    // iteration.
    bytes = rows.BytesHeld();
    benchmark::DoNotOptimize(rows.RowCount());
  }
  // kIsRate divides the total by the elapsed time: 5 iterations in 2 s give 5 * 1000000 / 2 = 2.5
  // million rows per second.
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kMillion, benchmark::Counter::kIsRate);
  state.counters["bytes/row"] = double(bytes) / kMillion;
}
BENCHMARK(BM_DataGridAddRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: the same rows' visible cell texts appended to a QStandardItemModel.
QStandardItemModel* PeerModel() {
  // The model is built once and never freed, so repeated calls of the scroll benchmark find it
  // ready.
  static QStandardItemModel* model = [] {
    auto* m = new QStandardItemModel;
    TDataGridRows& rows = FilledGrid();
    const std::vector<int32_t> columns = VisibleColumns(rows);
    m->setColumnCount(int(columns.size()));
    for (int32_t r = 0; r < kPeerRows; ++r) {
      QList<QStandardItem*> items;
      for (int32_t c : columns) items << new QStandardItem(rows.CellText(r, c));
      m->appendRow(items);
    }
    return m;
  }();
  return model;
}

void BM_StandardItemModelAppendRows(benchmark::State& state) {
  TDataGridRows& rows = FilledGrid();
  const std::vector<int32_t> columns = VisibleColumns(rows);
  // The texts are fetched from the grid ahead of the loop, so the figure covers making and
  // appending the items, not the grid's formatting.
  std::vector<QStringList> texts(kPeerRows);
  for (int32_t r = 0; r < kPeerRows; ++r)
    for (int32_t c : columns) texts[size_t(r)] << rows.CellText(r, c);
  for (auto _ : state) {
    // Goes out of scope in every iteration, so deleting all its items counts in the time as well.
    QStandardItemModel model;
    model.setColumnCount(int(columns.size()));
    for (const QStringList& row : texts) {
      QList<QStandardItem*> items;
      for (const QString& text : row) items << new QStandardItem(text);
      model.appendRow(items);
    }
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kPeerRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StandardItemModelAppendRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 pages spread over the rows, each rendered into an image of the view's size.
void RenderPages(benchmark::State& state, QAbstractItemModel* model, int64_t rowCount) {
  // The caller passes a rowCount no larger than the model's own, or the index of a late page would
  // be invalid and the view would not scroll.
  QTableView view;
  view.setModel(model);
  view.resize(1000, 600);
  // Fixed row heights spare the view from measuring contents, which would otherwise weigh
  // differently on the two models.
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
  view.verticalHeader()->hide();
  QImage image(view.size(), QImage::Format_RGB32);
  // The first render does the initial layout before timing starts.
  view.render(&image);
  for (auto _ : state) {
    for (int page = 0; page < 200; ++page) {
      // The step depends on the row count: page 3 starts at row 15000 of a million rows, but at
      // row 1500 of the peer's 100000. Both render 200 pages.
      view.scrollTo(model->index(int(rowCount * page / 200), 0), QAbstractItemView::PositionAtTop);
      view.render(&image);
    }
    benchmark::DoNotOptimize(image.bits());
  }
  state.SetItemsProcessed(state.iterations() * 200);  // pages
}

void BM_DataGridScrollPages(benchmark::State& state) {
  TDataGridModel model(FilledGrid());
  RenderPages(state, &model, kMillion);
}
BENCHMARK(BM_DataGridScrollPages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StandardItemModelScrollPages(benchmark::State& state) { RenderPages(state, PeerModel(), kPeerRows); }
BENCHMARK(BM_StandardItemModelScrollPages)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fixed seed gives the grid and the std::stable_sort peer identical values. They are multiples
// of 0.25 from 0 to 250000.5, exact in a double, and they repeat, so the sorts meet equal keys.
std::vector<double> RandomNumbers(int32_t count) {
  std::mt19937_64 random(97);
  std::vector<double> values(static_cast<size_t>(count));
  for (double& v : values) v = double(random() % 1000003) * 0.25;
  return values;
}

TDataGridRows& NumberGrid() {
  static TDataGridRows* rows = [] {
    TElementTranslatorClasses& registry = ElementTranslatorClasses();
    // Adds the numeric class only if nothing is registered for this type yet, so that a
    // registration made elsewhere is not doubled. It must happen before the data is added to the
    // grid.
    if (registry.ClassesOf(int32_t(vtFloat64)).isEmpty())
      registry.Add(int32_t(vtFloat64), TranslatorClassOf<TElementTranslatorNumeric>());
    auto* grid = new TDataGridRows;
    grid->AbortCheck = [] { return false; };
    const std::vector<double> values = RandomNumbers(kMillion);
    const auto data = NewData<TKXDataNumeric>();
    data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), kMillion, 0));
    data->SetBase(LinearSeconds());
    grid->Add(data, 1);
    return grid;
  }();
  return *rows;
}

void BM_DataGridSortByNumber(benchmark::State& state) {
  TDataGridRows& rows = NumberGrid();
  const std::vector<uint32_t> unsorted = rows.Order();
  // Sorts by the last column, so a column appended behind it would change what is measured.
  const int32_t column = rows.ColumnCount() - 1;
  for (auto _ : state) {
    state.PauseTiming();
    rows.SetOrder(unsorted);
    state.ResumeTiming();
    SortDataGridRows(rows, column, false, [] { return false; });
  }
}
BENCHMARK(BM_DataGridSortByNumber)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: std::stable_sort of the same values as doubles.
void BM_StableSortDoubles(benchmark::State& state) {
  const std::vector<double> values = RandomNumbers(kMillion);
  for (auto _ : state) {
    // Restores the unsorted input for each iteration; the copy is part of the measured time.
    std::vector<double> copy = values;
    std::stable_sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_StableSortDoubles)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two sources of 1e5 rows at the same positions, merged or kept apart.
void AddTwoSources(benchmark::State& state, TDataGridMode mode) {
  const std::vector<double> values = RandomNumbers(100000);
  // One data set serves as both sources. Every position of the first therefore has its match in
  // the second, which is the full overlap that merging can meet.
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(values.size()), 0));
  data->SetBase(LinearSeconds());
  for (auto _ : state) {
    TDataGridRows rows;
    rows.AbortCheck = [] { return false; };
    // The mode is set while the grid is still empty, so both sources are taken in under it.
    rows.SetMode(mode);
    rows.Add(data, 1);
    // The same data under a second source number; this is the step where merging and keeping apart
    // differ.
    rows.Add(data, 2);
    benchmark::DoNotOptimize(rows.RowCount());
  }
}

void BM_DataGridCommonRows(benchmark::State& state) { AddTwoSources(state, dgmCommonRows); }
BENCHMARK(BM_DataGridCommonRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DataGridNoCommon(benchmark::State& state) { AddTwoSources(state, dgmNoCommon); }
BENCHMARK(BM_DataGridNoCommon)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
