// SPDX-License-Identifier: GPL-3.0-or-later
// The bus columns in the data grid: pages of CAN frames (21 columns, 7 shown) and SENT frames
// (56 columns, 8 shown) against a QStandardItemModel holding the same texts, and sorting a
// million CAN frames by their data against std::stable_sort of the same eight bytes.

#include <benchmark/benchmark.h>

#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cstring>
#include <random>

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "buselements/bus_element_registration.h"
#include "buselements/datagrid/data_grid_model.h"
#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/data_grid_sort.h"
#include "buselements/element_classes.h"
#include "data/data_factory.h"
#include "main/class_registrations.h"

namespace {

constexpr int32_t kBusFrames = 1000000;
// Number of SENT frames, of rows in each peer model, and of leading rows the page benchmarks
// scroll over, also in the larger CAN grid.
constexpr int32_t kBusPeerRows = 100000;

// The program's columns of the two records, in its table order.
void RegisterBusColumnsOnce() {
  // The static makes the registration run once per process, although the CAN and the SENT grid
  // both ask for it; a second pass would add the same classes again.
  static const bool done = [] {
    RegisterBusElementClasses();
    const QUuid records[] = {TypeInfoOf<TCANMessage>()->record->Guid(), TypeInfoOf<TSENTMessage>()->record->Guid()};
    for (const TTranslatorRow& row : ElementTranslatorRows())
      if (row.Kind == TTranslatorKeyKind::Record &&
          std::find(std::begin(records), std::end(records), row.RecordGUID) != std::end(records))
        for (const char* name : row.Classes)
          ElementTranslatorClasses().Add(row.RecordGUID,
                                         *FindCataloguedElementTranslatorClass(QString::fromLatin1(name)));
    return true;
  }();
  (void)done;
}

// Builds a chain of three data sets: the records lie on an array of sections, and the sections lie
// on a linear time axis of 1e-6 s per step. Record i belongs to section i, so both arrays have the
// same count.
template <class TRecord>
TKXDataPtr BusFrameData(const std::vector<TRecord>& records) {
  const int32_t count = int32_t(records.size());
  std::vector<TSection64> sections(records.size());
  // Sections follow each other without gap or overlap: frame 3 covers positions 30 to 39, frame 4
  // starts at 40.
  for (int32_t i = 0; i < count; ++i) sections[size_t(i)] = {int64_t(i) * 10, int64_t(i) * 10 + 9};
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  const auto base = NewData<TKXCustomData>();
  base->SetArray(TKXArray::CreateOfRaw(vtSection64, sections.data(), count, 0));
  base->SetBase(factory->Build());
  ComPtr<IArrayNew> array = TKXArray::CreateEx(vtRecord, TypeInfoOf<TRecord>()->record, count, 0);
  // A bytewise copy, so TRecord must be trivially copyable and laid out exactly as the record type
  // that the array was created with.
  std::memcpy(array->GetDataPointer(), records.data(), records.size() * sizeof(TRecord));
  const auto data = NewData<TKXCustomData>();
  data->SetArray(array);
  data->SetBase(base);
  return data;
}

// The fixed seed makes every call with the same count return the same frames. The sort peer relies
// on this to get the bytes that the CAN grid holds.
std::vector<TCANMessage> RandomCANFrames(int32_t count) {
  std::mt19937_64 random(98);
  std::vector<TCANMessage> frames(static_cast<size_t>(count));
  for (TCANMessage& m : frames) {
    m = {};
    m.bIDE = random() % 2;
    // Extended frames get a 29-bit identifier, standard frames an 11-bit one.
    m.dwID = uint32_t(random() & (m.bIDE ? 0x1FFFFFFF : 0x7FF));
    // Lengths run from 0 to 8, but all eight data bytes are filled below whatever the length says.
    m.wDLC = uint16_t(random() % 9);
    const uint64_t data = random();
    std::memcpy(m.byarData, &data, 8);
    m.wCRC = uint16_t(random() & 0x7FFF);
    m.bAcknowledged = 1;
  }
  return frames;
}

std::vector<TSENTMessage> RandomSENTFrames(int32_t count) {
  std::mt19937_64 random(99);
  std::vector<TSENTMessage> frames(static_cast<size_t>(count));
  for (size_t i = 0; i < frames.size(); ++i) {
    TSENTMessage& m = frames[i];
    m = {};
    m.byStatus = uint8_t(random() & 0xF);
    m.byDataLength = 6;
    for (int n = 0; n < 6; ++n) m.byarData[n] = uint8_t(random() & 0xF);
    m.byChecksum = uint8_t(random() & 0xF);
    // Frames 0, 16, 32 and so on take this branch. It lowers the length to 2 but leaves the six
    // data values drawn above in place.
    if (i % 16 == 0) {  // an enhanced serial message now and then
      m.dwFlags = 0x20;
      m.byID = uint8_t(random() % 8);
      m.byDataLength = 2;
    }
  }
  return frames;
}

// Registers the column classes before the data is added, then returns a grid that the callers keep
// in a static pointer for the rest of the process.
TDataGridRows* GridOf(const TKXDataPtr& data) {
  RegisterBusColumnsOnce();
  auto* grid = new TDataGridRows;
  grid->AbortCheck = [] { return false; };
  grid->Add(data, 1);
  return grid;
}

// Built on the first call and shared by the page, peer and sort benchmarks, so whoever changes its
// row order has to put it back.
TDataGridRows& CANGrid() {
  static TDataGridRows* rows = GridOf(BusFrameData(RandomCANFrames(kBusFrames)));
  return *rows;
}

TDataGridRows& SENTGrid() {
  static TDataGridRows* rows = GridOf(BusFrameData(RandomSENTFrames(kBusPeerRows)));
  return *rows;
}

// The peer: the grid's shown cell texts of the first rows in a QStandardItemModel.
QStandardItemModel* PeerOf(TDataGridRows& rows) {
  auto* model = new QStandardItemModel;
  // Grid indices of the shown columns: the peer's column k holds the texts of grid column
  // columns[k].
  std::vector<int32_t> columns;
  for (int32_t c = 0; c < rows.ColumnCount(); ++c)
    if (rows.GetColumnVisible(c)) columns.push_back(c);
  model->setColumnCount(int(columns.size()));
  for (int32_t r = 0; r < kBusPeerRows; ++r) {
    QList<QStandardItem*> items;
    for (int32_t c : columns) items << new QStandardItem(rows.CellText(r, c));
    // The model takes ownership of the items.
    model->appendRow(items);
  }
  return model;
}

// 200 pages over the first rows (as many as the peer holds), each rendered at the view's size.
// The grid hides the columns it does not show; the peer holds only the shown ones.
void RenderBusPages(benchmark::State& state, QAbstractItemModel* model, const TDataGridRows* grid = nullptr) {
  QTableView view;
  view.setModel(model);
  view.resize(1000, 600);
  // With a fixed height for all rows the view need not measure their contents, so both models are
  // drawn with the same row geometry.
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
  view.verticalHeader()->hide();
  if (grid)
    for (int32_t c = 0; c < grid->ColumnCount(); ++c) view.setColumnHidden(c, !grid->GetColumnVisible(c));
  QImage image(view.size(), QImage::Format_RGB32);
  // One render ahead of the loop keeps the view's first layout out of the timing.
  view.render(&image);
  for (auto _ : state) {
    for (int page = 0; page < 200; ++page) {
      // Page 50 starts at row 100000 * 50 / 200 = 25000 and the last page, 199, at row 99500, so
      // the start row always exists in both models.
      view.scrollTo(model->index(int(int64_t(kBusPeerRows) * page / 200), 0), QAbstractItemView::PositionAtTop);
      view.render(&image);
    }
    benchmark::DoNotOptimize(image.bits());
  }
  // Items are pages here, so the reported rate is pages per second.
  state.SetItemsProcessed(state.iterations() * 200);
}

void BM_BusColumnsCANPages(benchmark::State& state) {
  // The model outlives the view, which is local to RenderBusPages and gone when that returns.
  TDataGridModel model(CANGrid());
  RenderBusPages(state, &model, &CANGrid());
}
BENCHMARK(BM_BusColumnsCANPages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BusColumnsCANPagesPeer(benchmark::State& state) {
  // Filled before the timed loop and only once, as the library may call this function several
  // times while it looks for an iteration count.
  static QStandardItemModel* peer = PeerOf(CANGrid());
  RenderBusPages(state, peer);
}
BENCHMARK(BM_BusColumnsCANPagesPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BusColumnsSENTPages(benchmark::State& state) {
  TDataGridModel model(SENTGrid());
  RenderBusPages(state, &model, &SENTGrid());
}
BENCHMARK(BM_BusColumnsSENTPages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BusColumnsSENTPagesPeer(benchmark::State& state) {
  static QStandardItemModel* peer = PeerOf(SENTGrid());
  RenderBusPages(state, peer);
}
BENCHMARK(BM_BusColumnsSENTPagesPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Finds the column by its caption, not by a fixed index, so it does not depend on the column
// order; -1 when no caption matches.
int32_t CANDataColumn(const TDataGridRows& rows) {
  for (int32_t c = 0; c < rows.ColumnCount(); ++c)
    if (rows.ColumnState(c).Caption == QLatin1String("Data")) return c;
  return -1;
}

void BM_BusColumnsCANSortByData(benchmark::State& state) {
  TDataGridRows& rows = CANGrid();
  const std::vector<uint32_t> unsorted = rows.Order();
  const int32_t column = CANDataColumn(rows);
  for (auto _ : state) {
    state.PauseTiming();
    // Without this reset, every iteration after the first would sort rows that are already in
    // order. The clock is paused because only the sort is to be measured.
    rows.SetOrder(unsorted);
    state.ResumeTiming();
    SortDataGridRows(rows, column, false, [] { return false; });
  }
  // The grid is shared, so its order from before the benchmark is restored for later users.
  rows.SetOrder(unsorted);
}
BENCHMARK(BM_BusColumnsCANSortByData)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: the same eight bytes as little-endian 64-bit values.
void BM_BusColumnsCANSortByDataPeer(benchmark::State& state) {
  const std::vector<TCANMessage> frames = RandomCANFrames(kBusFrames);
  std::vector<uint64_t> words(frames.size());
  // On a little-endian machine byarData[7] becomes the most significant byte and decides the order
  // first; byarData[0] decides last.
  for (size_t i = 0; i < frames.size(); ++i) std::memcpy(&words[i], frames[i].byarData, 8);
  for (auto _ : state) {
    // Each iteration needs unsorted input; this copy of 8 MB is inside the timed part.
    std::vector<uint64_t> copy = words;
    std::stable_sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_BusColumnsCANSortByDataPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
