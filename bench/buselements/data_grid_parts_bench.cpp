// SPDX-License-Identifier: GPL-3.0-or-later
// A decoder's grid over a long day: the parts of a UART stream added one by one to a grid that
// already holds 10^3 or 10^7 rows, without a filter, with a text filter and with a Lua filter.
// Taking in a part must cost the same whatever the grid holds. Shown, the grid lays out and
// paints as the event loop lets it after every part; hidden, the figure is the grid's own work
// (rows, filter, model and the view's bookkeeping). The peer is Qt's own item model behind a
// shown table view, taking the same rows as items.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QUuid>

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/filters/data_grid_filter.h"
#include "buselements/lua/data_grid_lua_row.h"
#include "data/data_factory.h"
#include "grid_bench_registry.h"

#include <cstring>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

// About what a decoder hands on per part of a 115200 Bd stream.
constexpr int32_t kPartElements = 64;
constexpr int64_t kCharacterTicks = 10;  // sample ticks per UART character
constexpr int32_t kPreparedParts = 4096;
const QUuid kUARTHexColumn(QStringLiteral("{35FF8E17-5F8E-4F43-B831-FA89F31EA522}"));

enum TPartFilter : int64_t { pfNone, pfText, pfLua };

TKXDataPtr MicrosecondTicks() {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  return factory->Build();
}

// count characters from the stream index first on, as a decoder's continuation part.
TKXDataPtr UARTPart(int64_t first, int64_t count) {
  std::vector<TSection64> sections(static_cast<size_t>(count));
  std::vector<TUARTMessage> characters(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    const int64_t index = first + i;
    sections[size_t(i)] = {index * kCharacterTicks, index * kCharacterTicks + kCharacterTicks - 1};
    characters[size_t(i)] = {uint16_t(0x8000 | (0x20 + index % 0x5F)), 0};
  }
  const auto base = NewData<TKXCustomData>();
  base->SetArray(TKXArray::CreateOfRaw(vtSection64, sections.data(), int32_t(count), first));
  base->SetBase(MicrosecondTicks());
  ComPtr<IArrayNew> array = TKXArray::CreateEx(vtRecord, TypeInfoOf<TUARTMessage>()->record, int32_t(count), first);
  std::memcpy(array->GetDataPointer(), characters.data(), characters.size() * sizeof(TUARTMessage));
  const auto data = NewData<TKXCustomData>();
  data->SetArray(array);
  data->SetBase(base);
  data->SetFlags(kDataContinuation);
  return data;
}

// A grid with rows already in it, its filter on, and the parts that follow the rows.
struct TStreamingGrid {
  TDataGridFrame Frame;
  std::vector<TKXDataPtr> Parts;
  int64_t HeldBytes = 0;  // of the rows held before the parts
  TStreamingGrid(int64_t rows, TPartFilter filter, bool shown, TDataGridMode mode = dgmNoCommon) {
    RegisterGridBenchProxies();
    Frame.SetMode(mode);
    RegisterProgramColumnsOf(TypeInfoOf<TUARTMessage>()->record->Guid());
    Frame.Rows().AbortCheck = [] { return false; };
    Frame.Rows().SetSourceName(1, QStringLiteral("UART"));
    Frame.RowFilter().LuaRow().AddSource(1, QStringLiteral("UART"));
    Frame.resize(800, 500);
    if (shown) Frame.show();
    Frame.Add(UARTPart(0, rows), 1);
    if (filter != pfNone) {
      TDataGridFilter& rowFilter = Frame.RowFilter();
      rowFilter.SetEnabled(true);
      rowFilter.SetMode(filter == pfText ? fmText : fmLuaExpression);
      rowFilter.SetText(filter == pfText ? QStringLiteral("0x4") : QStringLiteral("UART.Data < 0x40"));
      // The text filter reads the characters' column only.
      const TDataGridRows& rows = Frame.Rows();
      for (int32_t c = 0; c < rows.ColumnCount(); ++c)
        if (const TCustomElementTranslator* translator =
                rows.TranslatorObject(rows.Columns()[size_t(c)].nTranslatorIndex))
          if (translator->ClassGUID() == kUARTHexColumn) rowFilter.SetColumnIndex(c);
      if (filter == pfLua || rowFilter.ColumnIndex() >= 0) rowFilter.UpdateFiltering();
    }
    QCoreApplication::processEvents();
    for (int32_t p = 0; p < kPreparedParts; ++p)
      Parts.push_back(UARTPart(rows + int64_t(p) * kPartElements, kPartElements));
    HeldBytes = Frame.Rows().BytesHeld();
  }
};

void StreamParts(benchmark::State& state, bool shown) {
  const int64_t held = state.range(0);
  TStreamingGrid grid(held, TPartFilter(state.range(1)), shown);
  if (grid.Frame.Rows().RowCount() != held || (state.range(1) != pfNone && !grid.Frame.RowFilter().Valid()))
    state.SkipWithError("the grid did not take the rows or the filter");
  size_t next = 0;
  for (auto _ : state) {
    grid.Frame.Add(grid.Parts[next++ % grid.Parts.size()], 1);
    if (shown) QCoreApplication::processEvents();
    // The grid holds about as many rows as it is measured at.
    if (grid.Frame.Rows().RowCount() >= 2 * held) {
      state.PauseTiming();
      grid.Frame.Clear();
      grid.Frame.Add(UARTPart(0, held), 1);
      QCoreApplication::processEvents();
      next = 0;
      state.ResumeTiming();
    }
  }
  state.counters["rows/s"] =
      benchmark::Counter(double(state.iterations()) * kPartElements, benchmark::Counter::kIsRate);
  state.counters["bytes/row"] = double(grid.Frame.Rows().BytesHeld()) / double(grid.Frame.Rows().RowCount());
}

void BM_DataGridStreamParts(benchmark::State& state) { StreamParts(state, true); }
BENCHMARK(BM_DataGridStreamParts)
    ->ArgsProduct({{1000, 10000000}, {pfNone, pfText, pfLua}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_DataGridTakeParts(benchmark::State& state) { StreamParts(state, false); }
BENCHMARK(BM_DataGridTakeParts)
    ->ArgsProduct({{1000, 10000000}, {pfNone, pfText, pfLua}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// A grid at its row limit, 10^3 or 10^6 rows: every part of the stream removes as many of the
// oldest rows as it brings. Taking in a part must cost the same whatever the limit.
void PartsAtRowLimit(benchmark::State& state, bool shown, TDataGridMode mode = dgmNoCommon) {
  const int64_t limit = state.range(0);
  TStreamingGrid grid(limit, pfNone, shown, mode);
  grid.Frame.SetMaxRowCount(limit);
  size_t next = 0;
  for (auto _ : state) {
    grid.Frame.Add(grid.Parts[next++ % grid.Parts.size()], 1);
    if (shown) QCoreApplication::processEvents();
  }
  if (grid.Frame.Rows().RowCount() != limit) state.SkipWithError("the grid did not keep to its limit");
  state.counters["rows/s"] =
      benchmark::Counter(double(state.iterations()) * kPartElements, benchmark::Counter::kIsRate);
  state.counters["bytes/row"] = double(grid.Frame.Rows().BytesHeld()) / double(grid.Frame.Rows().RowCount());
}

void BM_DataGridStreamPartsAtRowLimit(benchmark::State& state) { PartsAtRowLimit(state, true); }
BENCHMARK(BM_DataGridStreamPartsAtRowLimit)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DataGridTakePartsAtRowLimit(benchmark::State& state) { PartsAtRowLimit(state, false); }
BENCHMARK(BM_DataGridTakePartsAtRowLimit)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same in a grid that merges the rows of its sources at equal positions.
void BM_DataGridTakeCommonRowPartsAtRowLimit(benchmark::State& state) { PartsAtRowLimit(state, false, dgmCommonRows); }
BENCHMARK(BM_DataGridTakeCommonRowPartsAtRowLimit)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The process's resident memory, from /proc (0 where there is none).
int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * int64_t(sysconf(_SC_PAGESIZE));
}

// A day's stream as a serial analyzer hands it on, one or two characters a part: a million parts
// into a hidden grid that holds 10^3 or 10^7 rows first. The time per part and the memory per
// row must not depend on the rows held.
void BM_DataGridMillionSmallParts(benchmark::State& state) {
  constexpr int64_t kParts = 1000000, kSmallPart = 2;
  const int64_t held = state.range(0);
  TStreamingGrid grid(held, pfNone, false);
  grid.Parts.clear();
  const int64_t residentBefore = ResidentBytes();
  for (auto _ : state)
    for (int64_t made = 0; made < kParts; made += kPreparedParts) {
      // Each part is a data set of its own, which only the grid keeps once it is added.
      state.PauseTiming();
      std::vector<TKXDataPtr> parts;
      for (int64_t p = made; p < made + kPreparedParts; ++p)
        parts.push_back(UARTPart(held + p * kSmallPart, kSmallPart));
      state.ResumeTiming();
      for (const TKXDataPtr& part : parts) grid.Frame.Add(part, 1);
    }
  const TDataGridRows& rows = grid.Frame.Rows();
  const double newRows = double(rows.RowCount() - held);
  state.counters["parts/s"] = benchmark::Counter(newRows / kSmallPart, benchmark::Counter::kIsRate);
  state.counters["bytes/new row"] = double(rows.BytesHeld() - grid.HeldBytes) / newRows;
  // What the process holds more for each new row, the data sets the rows keep included.
  state.counters["resident bytes/new row"] = double(ResidentBytes() - residentBefore) / newRows;
}
BENCHMARK(BM_DataGridMillionSmallParts)
    ->Arg(1000)
    ->Arg(10000000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The peers' rows: the same characters' cells as items.
void AppendCharacterItems(QStandardItemModel& model, int64_t first, int64_t count) {
  for (int64_t i = first; i < first + count; ++i) {
    QList<QStandardItem*> items;
    items << new QStandardItem(QString::number(i + 1)) << new QStandardItem(QStringLiteral("UART"))
          << new QStandardItem(QStringLiteral("%1 µs").arg(i * kCharacterTicks))
          << new QStandardItem(QStringLiteral("%1 µs").arg(i * kCharacterTicks + kCharacterTicks - 1))
          << new QStandardItem(QStringLiteral("0x%1").arg(0x20 + i % 0x5F, 2, 16, QLatin1Char('0')))
          << new QStandardItem(QString(QChar(0x2713)));
    model.appendRow(items);
  }
}

// The peer: the same characters' cells appended as items to a model behind a shown view; at a
// row limit the items of as many of the oldest rows as a part brings are removed first.
void StandardItemModelStreamParts(benchmark::State& state, bool atRowLimit) {
  const int32_t held = int32_t(state.range(0));
  QStandardItemModel model;
  model.setColumnCount(6);
  AppendCharacterItems(model, 0, held);
  QTableView view;
  view.setModel(&model);
  view.resize(800, 500);
  view.show();
  QCoreApplication::processEvents();
  int64_t next = held;
  for (auto _ : state) {
    if (atRowLimit) model.removeRows(0, kPartElements);
    AppendCharacterItems(model, next, kPartElements);
    next += kPartElements;
    QCoreApplication::processEvents();
  }
  state.counters["rows/s"] =
      benchmark::Counter(double(state.iterations()) * kPartElements, benchmark::Counter::kIsRate);
}

void BM_StandardItemModelStreamParts(benchmark::State& state) { StandardItemModelStreamParts(state, false); }
BENCHMARK(BM_StandardItemModelStreamParts)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StandardItemModelStreamPartsAtRowLimit(benchmark::State& state) { StandardItemModelStreamParts(state, true); }
BENCHMARK(BM_StandardItemModelStreamPartsAtRowLimit)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
