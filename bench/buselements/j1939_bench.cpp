// SPDX-License-Identifier: GPL-3.0-or-later
// The J1939 road, each beside its peer: the processing object's worker with 10 parameters in 3
// groups over a million CAN frames against a loop that filters the same frames and extracts the
// same fields; the chooser's refresh (statement, model, first paint) over 10^4 parameters against
// stepping the same prepared statement alone; the group filter over a million frames against a
// loop that writes the same positions.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstring>
#include <random>

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "buselements/filters/element_filters_can.h"
#include "buselements/filters/j1939_pgn_match.h"
#include "buselements/j1939/j1939_database.h"
#include "buselements/j1939/j1939_spn_definition.h"
#include "buselements/j1939/j1939_spn_frame.h"
#include "buselements/j1939/worker_j1939_ex.h"
#include "data/data_factory.h"

namespace {

constexpr int32_t kJ1939BenchFrames = 1000000;
// In all three the middle byte is 0xF0 or more, so the low byte belongs to the group number itself
// and is no destination address. The order fixes which selection or output array a group's frames
// go to in the filter benchmarks below.
constexpr uint32_t kJ1939BenchGroups[3] = {0xF004, 0xFEEE, 0xFEF1};

// One parameter's field: position and size count bits from the start of the eight data bytes, and
// value = raw * gain + offset. When min and max are both 0, the hand-written loop checks no range.
struct TJ1939BenchSPN {
  uint32_t pgn, spn;
  int position, size;
  double gain, offset, min, max;
};
// The limits cut off the top of the raw range. For 190, a raw 64255 gives 8031.875 and is kept,
// while 65535 gives 8191.875 and is dropped.
const TJ1939BenchSPN kJ1939BenchSPNs[10] = {
    {0xF004, 899, 0, 4, 1, 0, 0, 0},
    {0xF004, 512, 8, 8, 1, -125, -125, 125},
    {0xF004, 513, 16, 8, 1, -125, -125, 125},
    {0xF004, 190, 24, 16, 0.125, 0, 0, 8031.875},
    {0xFEEE, 110, 0, 8, 1, -40, -40, 210},
    {0xFEEE, 174, 8, 8, 1, -40, -40, 210},
    {0xFEEE, 175, 16, 16, 0.03125, -273, -273, 1734.96875},
    {0xFEF1, 84, 8, 16, 0.00390625, 0, 0, 250.99609375},
    {0xFEF1, 595, 24, 2, 1, 0, 0, 0},
    {0xFEF1, 86, 40, 8, 1, 0, 0, 250},
};

// A quarter of the frames in each listed group, the rest in others; some standard and some with
// an error flag.
const std::vector<TCANMessage>& J1939BenchMessages() {
  static const std::vector<TCANMessage> frames = [] {
    // The fixed seed gives the same frames in every run, and the static vector lets each benchmark
    // and its peer read the same ones.
    std::mt19937_64 random(1939);
    std::vector<TCANMessage> result(kJ1939BenchFrames);
    for (TCANMessage& m : result) {
      m = {};
      // Each property below takes its own bits of r, so group, source byte, frame kind and error
      // flag vary independently.
      const uint64_t r = random();
      // The remaining value, 3, gives groups 0xFF00 to 0xFFFF. None of the listed groups lies
      // there, so these frames can never match by chance.
      const uint32_t group = (r & 3) < 3 ? kJ1939BenchGroups[r & 3] : uint32_t(0xFF00 | ((r >> 2) & 0xFF));
      // Group 0xF004 gives 0x18F004xx; shifting right by 8 and masking with 0x3FFFF gives 0xF004
      // back.
      m.dwID = 0x18000000 | (group << 8) | uint32_t((r >> 10) & 0xFF);
      // About one frame in 64 is marked standard but keeps its 29-bit number, so a reader has to
      // test bIDE before it trusts the group in dwID.
      m.bIDE = (r >> 20) % 64 != 0;
      // 0x4000 lies within the 0xC3FF mask by which the peer loops reject frames; about one frame
      // in 128 carries it.
      m.dwFlags = (r >> 26) % 128 == 0 ? 0x4000 : 0;
      m.wDLC = 8;
      const uint64_t data = random();
      std::memcpy(m.byarData, &data, 8);
    }
    return result;
  }();
  return frames;
}

TKXDataPtr J1939BenchFrameData() {
  // Built once, on the first call. Callers fetch it before their timed loop, so the building is
  // not measured.
  static const TKXDataPtr data = [] {
    const std::vector<TCANMessage>& frames = J1939BenchMessages();
    const int32_t count = int32_t(frames.size());
    std::vector<TSection64> sections(frames.size());
    // Frame 3 covers ticks 30 to 39. The hand-written loop stores only the start, i * 10.
    for (int32_t i = 0; i < count; ++i) sections[size_t(i)] = {int64_t(i) * 10, int64_t(i) * 10 + 9};
    const auto axis = CreateDataFactory(nullptr);
    axis->SetDelta(1e-6);
    const auto base = NewData<TKXCustomData>();
    base->SetArray(TKXArray::CreateOfRaw(vtSection64, sections.data(), count, 0));
    base->SetBase(axis->Build());
    const ComPtr<IArrayNew> array = TKXArray::CreateEx(vtRecord, TypeInfoOf<TCANMessage>()->record, count, 0);
    std::memcpy(array->GetDataPointer(), frames.data(), frames.size() * sizeof(TCANMessage));
    array->ReleaseDataPointer();
    const auto set = NewData<TKXCustomData>();
    set->SetArray(array);
    set->SetBase(base);
    set->SetFlags(kDataFinal);
    return TKXDataPtr(set);
  }();
  return data;
}

void BM_J1939WorkerEx(benchmark::State& state) {
  const auto worker = NewData<TWorkerJ1939Ex>();
  for (const TJ1939BenchSPN& s : kJ1939BenchSPNs) {
    TJ1939SPNDefinition d;
    d.PGN = s.pgn;
    d.SPN = s.spn;
    d.Position = s.position;
    d.Size = s.size;
    d.Gain = s.gain;
    d.Offset = s.offset;
    d.Min = s.min;
    d.Max = s.max;
    worker->AddOutputValue(s.pgn, s.spn, J1939FieldInfo(d, J1939DataBitOffset));
  }
  const TKXDataPtr input = J1939BenchFrameData();
  // Sized once and never grown: locations holds the addresses of these elements, and a
  // reallocation would leave them dangling.
  std::vector<TKXDataPtr> outputs(std::size(kJ1939BenchSPNs));
  TKXDataOutputList locations;
  for (TKXDataPtr& o : outputs) locations.push_back(&o);
  for (auto _ : state) {
    worker->Process(input, locations);
    benchmark::DoNotOptimize(outputs.data());
  }
  // Items are input frames, not extracted values. The worker, the filter and their peers all count
  // this way, so their rates can be compared directly.
  state.SetItemsProcessed(state.iterations() * kJ1939BenchFrames);
}
BENCHMARK(BM_J1939WorkerEx)->Unit(benchmark::kMillisecond);

// The peer: error-free extended frames of the listed groups, each field read, range-checked and
// scaled into a value with its frame's section.
void BM_J1939HandWrittenLoop(benchmark::State& state) {
  const std::vector<TCANMessage>& frames = J1939BenchMessages();
  std::vector<std::vector<double>> values(std::size(kJ1939BenchSPNs));
  std::vector<std::vector<int64_t>> positions(std::size(kJ1939BenchSPNs));
  for (auto _ : state) {
    // clear() keeps the capacity, so only the early iterations pay for the growth of the vectors.
    for (size_t k = 0; k < values.size(); ++k) {
      values[k].clear();
      positions[k].clear();
    }
    for (size_t i = 0; i < frames.size(); ++i) {
      const TCANMessage& m = frames[i];
      if (!m.bIDE || (m.dwFlags & 0xC3FF)) continue;
      const uint32_t pgn = (m.dwID >> 8) & 0x3FFFF;
      uint64_t data;
      // The shifts below take byte 0 as the lowest bits, which holds on a little-endian host.
      std::memcpy(&data, m.byarData, 8);
      // No break after a match, because several parameters share a group: one 0xF004 frame can
      // yield four values.
      for (size_t k = 0; k < std::size(kJ1939BenchSPNs); ++k) {
        const TJ1939BenchSPN& s = kJ1939BenchSPNs[k];
        if (s.pgn != pgn) continue;
        // Position 24 and size 16 select data bytes 3 and 4. The size must stay below 64, as a
        // shift by 64 is undefined; the largest in the table is 16.
        const uint64_t raw = (data >> s.position) & ((uint64_t(1) << s.size) - 1);
        const double value = double(raw) * s.gain + s.offset;
        // For 512, a raw 250 gives 125 and passes, while 251 gives 126 and is skipped. A skipped
        // value leaves no entry in positions either, so the two vectors stay parallel.
        if ((s.min != 0 || s.max != 0) && (value < s.min || value > s.max)) continue;
        values[k].push_back(value);
        positions[k].push_back(int64_t(i) * 10);
      }
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kJ1939BenchFrames);
}
BENCHMARK(BM_J1939HandWrittenLoop)->Unit(benchmark::kMillisecond);

void BM_J1939PGNFilter(benchmark::State& state) {
  const auto filter = NewData<TElementFilterJ1939PGN>();
  filter->PGNs().assign(std::begin(kJ1939BenchGroups), std::end(kJ1939BenchGroups));
  const TKXDataPtr input = J1939BenchFrameData();
  for (auto _ : state) {
    TElementSelections selections;
    // Each array has room for every frame, the worst case. Creating them belongs to the measured
    // time here and in the plain loop alike.
    for (int k = 0; k < 3; ++k) selections.push_back(TKXArray::CreateUnset(vtUInt32, kJ1939BenchFrames, 0));
    benchmark::DoNotOptimize(filter->Filter(input, selections));
  }
  state.SetItemsProcessed(state.iterations() * kJ1939BenchFrames);
}
BENCHMARK(BM_J1939PGNFilter)->Unit(benchmark::kMillisecond);

// The peer: the same positions written by a plain loop into arrays of the same kind.
void BM_J1939PGNPlainLoop(benchmark::State& state) {
  const std::vector<TCANMessage>& frames = J1939BenchMessages();
  for (auto _ : state) {
    ComPtr<IArrayNew> arrays[3];
    uint32_t* out[3];
    uint32_t lengths[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      arrays[k] = TKXArray::CreateUnset(vtUInt32, kJ1939BenchFrames, 0);
      out[k] = static_cast<uint32_t*>(arrays[k]->GetDataPointer());
    }
    for (size_t i = 0; i < frames.size(); ++i) {
      const TCANMessage& m = frames[i];
      if (!m.bIDE || (m.dwFlags & 0xC3FF)) continue;
      const uint32_t pgn = J1939IdentifierPGN(m.dwID);
      for (int k = 0; k < 3; ++k)
        if (J1939PGNMatches(pgn, kJ1939BenchGroups[k])) {
          // Stores the frame's index, not its tick. The break then puts a frame into one array at
          // most.
          out[k][lengths[k]++] = uint32_t(i);
          break;
        }
    }
    for (int k = 0; k < 3; ++k) {
      arrays[k]->ReleaseDataPointer();
      // Cuts the full-length array down to the positions actually written.
      benchmark::DoNotOptimize(arrays[k]->Slice(0, int32_t(lengths[k])));
    }
  }
  state.SetItemsProcessed(state.iterations() * kJ1939BenchFrames);
}
BENCHMARK(BM_J1939PGNPlainLoop)->Unit(benchmark::kMillisecond);

// A database of 10^4 parameters in 500 groups.
const QString& J1939BenchDatabase() {
  // Declared before the file name, so it exists when the initializer below asks it for a path; its
  // destructor removes the database at process exit.
  static QTemporaryDir folder;
  static const QString file = [] {
    const QString name = folder.filePath(QStringLiteral("bench.kxr"));
    sqlite3* db = nullptr;
    sqlite3_open(name.toUtf8().constData(), &db);
    // The closing BEGIN puts all 10500 inserts into one transaction. Without it each insert would
    // commit on its own, which is far slower on a file.
    sqlite3_exec(db,
                 "CREATE TABLE Sources (SourceID INTEGER PRIMARY KEY, Name STRING);"
                 "CREATE TABLE J1939_PGNs (PGN INTEGER PRIMARY KEY, Name STRING, Length INTEGER, Description STRING,"
                 " SourceID INTEGER);"
                 "CREATE TABLE J1939_SPNs (SPN INTEGER, PGN INTEGER, Name STRING, Format STRING, Position INTEGER,"
                 " Length INTEGER, Gain FLOAT, Offset FLOAT, Min FLOAT, Max FLOAT, Unit STRING, Description STRING,"
                 " PRIMARY KEY (SPN, PGN)); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* group = nullptr;
    sqlite3_stmt* spn = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO J1939_PGNs VALUES (?1, 'Group ' || ?1, 8, 'A group', 1)", -1, &group, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO J1939_SPNs VALUES (?1, ?2, 'Parameter ' || ?1, '', 0, 8, 1, 0, 0, 250, 'km/h',"
                       " 'A parameter')",
                       -1, &spn, nullptr);
    // Groups run from 61440 to 61939 with 20 parameters each. Group index 2 with s = 5 gives SPN
    // 46, and the last SPN is 10000, so no key repeats.
    for (int g = 0; g < 500; ++g) {
      sqlite3_bind_int(group, 1, 61440 + g);
      sqlite3_step(group);
      // A stepped statement must be reset before it can be bound again.
      sqlite3_reset(group);
      for (int s = 0; s < 20; ++s) {
        sqlite3_bind_int(spn, 1, 1 + g * 20 + s);
        sqlite3_bind_int(spn, 2, 61440 + g);
        sqlite3_step(spn);
        sqlite3_reset(spn);
      }
    }
    // Both statements have to be finalized before the close, since sqlite3_close refuses a
    // connection that still has open ones.
    sqlite3_finalize(group);
    sqlite3_finalize(spn);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return name;
  }();
  return file;
}

void BM_J1939ChooserRefresh(benchmark::State& state) {
  TJ1939SPNSelectFrame frame;
  frame.dbJ1939.OpenFile(J1939BenchDatabase());
  frame.resize(837, 560);
  // Made once after the resize, so the image's allocation stays out of the measured time.
  QImage picture(frame.grdSPNs->viewport()->size(), QImage::Format_ARGB32);
  for (auto _ : state) {
    frame.RefreshQuery();
    // Paints the viewport into the image without showing a window, so the refresh is timed
    // together with the drawing of its rows.
    frame.grdSPNs->viewport()->render(&picture);
    benchmark::DoNotOptimize(picture.bits());
  }
  // Can be checked against the peer's counter of the same name, to see that both went through the
  // same number of rows.
  state.counters["rows"] = double(frame.grdSPNs->model()->rowCount());
}
BENCHMARK(BM_J1939ChooserRefresh)->Unit(benchmark::kMillisecond);

// The peer: the same prepared statement on a connection opened alike, stepped through without
// reading its rows.
void BM_J1939ChooserStatementSteps(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(J1939BenchDatabase().toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // Built with an empty search text and prepared once before the loop, so the time below is that
  // of stepping alone.
  const std::optional<TJ1939RefreshStatement> statement = BuildJ1939RefreshStatement(QString(), false, {});
  const QByteArray sql = statement->SQL.toUtf8();
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &query, nullptr);
  int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    while (sqlite3_step(query) == SQLITE_ROW) ++rows;
    // Rewinds the statement, so that the next iteration runs the query again from its first row.
    sqlite3_reset(query);
  }
  state.counters["rows"] = double(rows);
  sqlite3_finalize(query);
  sqlite3_close(db);
}
BENCHMARK(BM_J1939ChooserStatementSteps)->Unit(benchmark::kMillisecond);

}  // namespace
