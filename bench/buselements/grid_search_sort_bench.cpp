// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's text search and its sort by a CAN identifier over 10^5 and 10^6 decoded frames (and
// 10^7 with LUMETRA_GRID_BENCH_LARGE set), each beside its peers on rows of the same texts and
// identifiers in the same run: pandas' str.contains and sort_values, SQLite's LIKE and ORDER BY
// without and with an index. The search reads every visible column, as a user's search does.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include "../analysis/python_peer.h"
#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/filters/data_grid_filter.h"
#include "buselements/datagrid/filters/row_text_search.h"
#include "data/data_factory.h"
#include "grid_bench_registry.h"

#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>

namespace {

// An identifier, found in about one row of 2000, digits, which every number column could hold,
// and one digit, which most rows hold: the search's cost is its reading of the rows.
const QString kSearchTexts[] = {QStringLiteral("0x7a3"), QStringLiteral("4321"), QStringLiteral("7")};
std::string SearchText(const benchmark::State& state) { return kSearchTexts[state.range(1)].toStdString(); }
constexpr int64_t kSectionTicks = 200;  // a frame's place on a microsecond base

// Standard identifiers, every eighth frame an extended one; eight data bytes.
TCANMessage BenchFrame(int64_t i) {
  TCANMessage m{};
  const uint64_t spread = uint64_t(i) * 2654435761u;
  m.bIDE = i % 8 == 7;
  m.dwID = uint32_t(m.bIDE ? spread % 0x20000000 : spread % 0x800);
  m.wDLC = 8;
  for (int b = 0; b < 8; ++b) m.byarData[b] = uint8_t(spread >> (3 * b));
  m.bAcknowledged = 1;
  return m;
}

TKXDataPtr BenchFrames(int64_t rows) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  std::vector<TSection64> sections(static_cast<size_t>(rows));
  ComPtr<IArrayNew> array = TKXArray::CreateEx(vtRecord, TypeInfoOf<TCANMessage>()->record, int32_t(rows), 0);
  auto* frames = static_cast<TCANMessage*>(array->GetDataPointer());
  for (int64_t i = 0; i < rows; ++i) {
    sections[size_t(i)] = {i * kSectionTicks, i * kSectionTicks + kSectionTicks / 2};
    frames[i] = BenchFrame(i);
  }
  const auto base = NewData<TKXCustomData>();
  base->SetArray(TKXArray::CreateOfRaw(vtSection64, sections.data(), int32_t(rows), 0));
  base->SetBase(factory->Build());
  const auto data = NewData<TKXCustomData>();
  data->SetArray(array);
  data->SetBase(base);
  return data;
}

// The peers' files. The folder is not the grid's: the last grid is never freed (below), and the
// folder must still go when the process ends.
const QTemporaryDir& PeerFilesFolder() {
  static const QTemporaryDir folder;
  return folder;
}

// The grid, and the same rows for the peers: each row's identifier and its texts as the grid's
// search reads them, in two files that the peers load.
struct TFramesGrid {
  TDataGridFrame Frame;
  int32_t IDColumn = -1;
  explicit TFramesGrid(int64_t rows) {
    RegisterProgramColumnsOf(TypeInfoOf<TCANMessage>()->record->Guid());
    Frame.Rows().AbortCheck = [] { return false; };
    Frame.Rows().SetSourceName(1, QStringLiteral("CAN"));
    Frame.Add(BenchFrames(rows), 1);
    for (int32_t c = 0; c < Frame.Rows().ColumnCount(); ++c)
      if (Frame.Rows().ColumnState(c).Caption == QLatin1String("ID")) IDColumn = c;
    QFile ids(IDsPath()), texts(TextsPath());
    ids.open(QIODevice::WriteOnly);
    texts.open(QIODevice::WriteOnly);
    std::vector<int32_t> shown;
    for (int32_t c = 0; c < Frame.Rows().ColumnCount(); ++c)
      if (!Frame.Tree()->isColumnHidden(c)) shown.push_back(c);
    TRowTextSearch rowTexts(Frame.Rows(), shown, QString(), false);
    for (int64_t i = 0; i < rows; ++i) {
      const int64_t id = BenchFrame(i).dwID;
      ids.write(reinterpret_cast<const char*>(&id), sizeof id);
      texts.write(rowTexts.JoinedText(i).toUtf8().append('\n'));
    }
    Frame.RowFilter().SetEnabled(true);
    Frame.RowFilter().SetMode(fmText);
  }
  QString IDsPath() const { return PeerFilesFolder().filePath(QStringLiteral("ids")); }
  QString TextsPath() const { return PeerFilesFolder().filePath(QStringLiteral("texts")); }
};

// One size at a time: a large grid holds a gigabyte. The last one stays for the process, as
// widgets may not go after the application object.
TFramesGrid& GridOf(int64_t rows) {
  static TFramesGrid* grid = nullptr;
  if (!grid || grid->Frame.Rows().RowCount() != rows) {
    delete grid;
    grid = new TFramesGrid(rows);
  }
  return *grid;
}

void BM_GridTextSearch(benchmark::State& state) {
  TFramesGrid& grid = GridOf(state.range(0));
  TDataGridFilter& filter = grid.Frame.RowFilter();
  int64_t shown = 0;
  for (auto _ : state) {
    filter.SetText(kSearchTexts[state.range(1)]);
    filter.UpdateFiltering();
    shown = 0;
    for (TRowId id = 1; id <= TRowId(state.range(0)); ++id) shown += filter.IsRowVisible(id);
  }
  state.counters["found"] = double(shown);
  state.counters["rows/s"] =
      benchmark::Counter(double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate);
}

void BM_GridSortByID(benchmark::State& state) {
  TFramesGrid& grid = GridOf(state.range(0));
  grid.Frame.RowFilter().SetText(QString());
  grid.Frame.RowFilter().UpdateFiltering();
  const std::vector<uint32_t> arrival = grid.Frame.Rows().Order();
  for (auto _ : state) {
    state.PauseTiming();
    grid.Frame.Rows().SetOrder(arrival);
    state.ResumeTiming();
    grid.Frame.SortBy(grid.IDColumn, false);
  }
}

// The same rows as a DataFrame: the identifiers and the texts.
std::string PandasFrames(int64_t rows) {
  const TFramesGrid& grid = GridOf(rows);
  return "import numpy as np\\nimport pandas as pd\\ndf = pd.DataFrame({'id': np.fromfile('" +
         grid.IDsPath().toStdString() + "', dtype=np.int64), 'text': open('" + grid.TextsPath().toStdString() +
         "', encoding='utf-8').read().splitlines()})\\n";
}

void BM_PandasTextSearch(benchmark::State& state) {
  RunPythonPeer(state, PandasFrames(state.range(0)),
                "df.text.str.contains('" + SearchText(state) + "', case=False, regex=False).sum()");
}

void BM_PandasSortByID(benchmark::State& state) {
  RunPythonPeer(state, PandasFrames(state.range(0)), "df.sort_values('id')");
}

// An in-memory table of the same frames; indexed: with an index on the identifier.
struct TFramesTable {
  sqlite3* Db = nullptr;
  TFramesTable(int64_t rows, bool indexed) {
    sqlite3_open(":memory:", &Db);
    sqlite3_exec(Db, "CREATE TABLE frames(id INTEGER, text TEXT); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(Db, "INSERT INTO frames VALUES (?1, ?2)", -1, &insert, nullptr);
    QFile texts(GridOf(rows).TextsPath());
    texts.open(QIODevice::ReadOnly);
    for (int64_t i = 0; i < rows; ++i) {
      const QByteArray text = texts.readLine().chopped(1);
      sqlite3_bind_int64(insert, 1, BenchFrame(i).dwID);
      sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
    if (indexed) sqlite3_exec(Db, "CREATE INDEX frames_id ON frames(id)", nullptr, nullptr, nullptr);
  }
  ~TFramesTable() { sqlite3_close(Db); }
  // Steps through every row the statement gives.
  int64_t Run(const char* sql) const {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(Db, sql, -1, &query, nullptr);
    int64_t rows = 0;
    while (sqlite3_step(query) == SQLITE_ROW) rows += sqlite3_column_int64(query, 0) >= 0;
    sqlite3_finalize(query);
    return rows;
  }
};

TFramesTable& TableOf(int64_t rows, bool indexed) {
  static std::unique_ptr<TFramesTable> table;
  static std::pair<int64_t, bool> made;
  if (!table || made != std::pair(rows, indexed)) {
    table.reset();
    table = std::make_unique<TFramesTable>(rows, indexed);
    made = {rows, indexed};
  }
  return *table;
}

void BM_SQLiteTextSearch(benchmark::State& state) {
  const TFramesTable& table = TableOf(state.range(0), false);
  const std::string sql = "SELECT count(*) FROM frames WHERE text LIKE '%" + SearchText(state) + "%'";
  for (auto _ : state) benchmark::DoNotOptimize(table.Run(sql.c_str()));
}

void BM_SQLiteSortByID(benchmark::State& state) {
  const TFramesTable& table = TableOf(state.range(0), state.range(1) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(table.Run("SELECT rowid FROM frames ORDER BY id"));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Arg(1000000);
  if (qEnvironmentVariableIsSet("LUMETRA_GRID_BENCH_LARGE")) b->Arg(10000000);
  b->Unit(benchmark::kMillisecond);
}

void SearchSizes(benchmark::internal::Benchmark* b) {
  for (int64_t text = 0; text < int64_t(std::size(kSearchTexts)); ++text) {
    b->Args({100000, text})->Args({1000000, text});
    if (qEnvironmentVariableIsSet("LUMETRA_GRID_BENCH_LARGE")) b->Args({10000000, text});
  }
  b->ArgNames({"rows", "text"})->Unit(benchmark::kMillisecond);
}

void IndexedSizes(benchmark::internal::Benchmark* b) {
  for (int64_t indexed : {0, 1}) {
    b->Args({100000, indexed})->Args({1000000, indexed});
    if (qEnvironmentVariableIsSet("LUMETRA_GRID_BENCH_LARGE")) b->Args({10000000, indexed});
  }
  b->ArgNames({"rows", "indexed"})->Unit(benchmark::kMillisecond);
}

// Grouped by size, so each grid, table and frame is made once.
BENCHMARK(BM_GridTextSearch)->Apply(SearchSizes)->UseRealTime();
BENCHMARK(BM_GridSortByID)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_PandasTextSearch)->Apply(SearchSizes)->UseManualTime()->Iterations(1);
BENCHMARK(BM_PandasSortByID)->Apply(Sizes)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SQLiteTextSearch)->Apply(SearchSizes)->UseRealTime();
BENCHMARK(BM_SQLiteSortByID)->Apply(IndexedSizes)->UseRealTime();

}  // namespace
