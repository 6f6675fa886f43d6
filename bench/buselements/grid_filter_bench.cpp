// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's filters over a million CAN rows, each beside its peer: a Lua filter's full pass
// against the bare cost of one Lua call per row in the same state and limits and against the
// same predicate in C++; the regular-expression match against QRegularExpression (the same
// engine) on the same row texts. An ordinary filter over a million UART characters shows what
// the limits of a call cost it. What a user waits for, the filter's whole update in the grid's
// frame (the pass and the frame's rebuild of its rows), stands beside the bare interpreter
// calling the same predicate once per row in a loop of its own.

#include <benchmark/benchmark.h>

#include <QRegularExpression>

#include <lua.hpp>

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/data_grid_model.h"
#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/filters/data_grid_filter.h"
#include "buselements/datagrid/filters/pcre_row_matcher.h"
#include "buselements/element_classes.h"
#include "buselements/lua/data_grid_lua_row.h"
#include "buselements/lua/lua_filter_state.h"
#include "bench_processors.h"
#include "data/data_factory.h"
#include "grid_bench_registry.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr int32_t kFilterRows = 1000000;

std::vector<TCANMessage>& CANFrames() {
  static std::vector<TCANMessage> frames = [] {
    std::vector<TCANMessage> f(static_cast<size_t>(kFilterRows), TCANMessage{});
    for (int32_t i = 0; i < kFilterRows; ++i) {
      f[size_t(i)].dwID = uint32_t(0x100 + i % 0x100);
      f[size_t(i)].wDLC = 8;
      // A counter in the first two data bytes, as many frames carry one.
      f[size_t(i)].byarData[0] = uint8_t(i);
      f[size_t(i)].byarData[1] = uint8_t(i >> 8);
    }
    return f;
  }();
  return frames;
}

// A million records of one type on sections of a microsecond time base.
template <class TRecord>
TKXDataPtr RecordRows(const std::vector<TRecord>& records) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  std::vector<TSection64> sections(static_cast<size_t>(kFilterRows));
  for (int32_t i = 0; i < kFilterRows; ++i) sections[size_t(i)] = {int64_t(i) * 10, int64_t(i) * 10 + 9};
  const auto base = NewData<TKXCustomData>();
  base->SetArray(TKXArray::CreateOfRaw(vtSection64, sections.data(), kFilterRows, 0));
  base->SetBase(factory->Build());
  ComPtr<IArrayNew> array = TKXArray::CreateEx(vtRecord, TypeInfoOf<TRecord>()->record, kFilterRows, 0);
  std::memcpy(array->GetDataPointer(), records.data(), records.size() * sizeof(TRecord));
  const auto data = NewData<TKXCustomData>();
  data->SetArray(array);
  data->SetBase(base);
  return data;
}

struct TFilteredGrid {
  TDataGridRows Rows;
  TDataGridFilter Filter{Rows};
  explicit TFilteredGrid(const TKXDataPtr& records) {
    RegisterGridBenchProxies();
    Rows.AbortCheck = [] { return false; };
    Rows.SetSourceName(1, QStringLiteral("A"));
    Filter.LuaRow().AddSource(1, QStringLiteral("A"));
    Rows.Add(records, 1);
    Filter.SetEnabled(true);
  }
};

TFilteredGrid& Grid() {
  static auto* grid = new TFilteredGrid(RecordRows(CANFrames()));
  return *grid;
}

TFilteredGrid& UARTGrid() {
  static auto* grid = [] {
    std::vector<TUARTMessage> characters(static_cast<size_t>(kFilterRows));
    for (int32_t i = 0; i < kFilterRows; ++i) characters[size_t(i)] = {uint16_t(0x8000 | (0x20 + i % 0x5F)), 0};
    return new TFilteredGrid(RecordRows(characters));
  }();
  return *grid;
}

void BM_LuaFilterFullPass(benchmark::State& state) {
  TFilteredGrid& grid = Grid();
  grid.Filter.SetMode(fmLuaExpression);
  grid.Filter.SetText(QStringLiteral("CAN.ID == 0x123"));
  grid.Filter.UpdateFiltering();
  if (!grid.Filter.Valid() || grid.Rows.RowCount() != kFilterRows)
    state.SkipWithError("the filter or the rows are not there");
  for (auto _ : state) grid.Filter.FilterNodes();
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kFilterRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LuaFilterFullPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ordinary work: the call's limits and its look at Escape must cost it next to nothing.
void BM_LuaFilterOrdinaryUARTPass(benchmark::State& state) {
  TFilteredGrid& grid = UARTGrid();
  grid.Filter.SetMode(fmLuaExpression);
  grid.Filter.SetText(QStringLiteral("return UART.Data < 0x40"));
  grid.Filter.UpdateFiltering();
  if (!grid.Filter.Valid() || grid.Rows.RowCount() != kFilterRows)
    state.SkipWithError("the filter or the rows are not there");
  for (auto _ : state) grid.Filter.FilterNodes();
  if (!grid.Filter.EvalError().isEmpty()) state.SkipWithError("the filter failed");
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kFilterRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LuaFilterOrdinaryUARTPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: one protected Lua call per row in the same state, hook and ceilings.
void BM_LuaBareCallPerRow(benchmark::State& state) {
  TLuaFilterState& lua = Grid().Filter.Lua();
  lua_State* L = lua.L();
  luaL_loadstring(L, "return function(id) return id == 0x123 end");
  lua_call(L, 0, 1);
  const int predicate = luaL_ref(L, LUA_REGISTRYINDEX);
  const std::vector<TCANMessage>& frames = CANFrames();
  int64_t matches = 0;
  for (auto _ : state) {
    for (const TCANMessage& frame : frames) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, predicate);
      lua_pushinteger(L, frame.dwID);
      if (lua.ProtectedCall(1, 1).Ok) {
        matches += lua_toboolean(L, -1);
        lua_pop(L, 1);
      }
    }
  }
  luaL_unref(L, LUA_REGISTRYINDEX, predicate);
  benchmark::DoNotOptimize(matches);
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kFilterRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LuaBareCallPerRow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The filters a user waits for: one that calls nothing and one that calls a string method, as
// the grid reads them and as lua5.3's own loop calls them with each row's table, and the same in
// C++ for the rows that must show (every 256th).
struct TWaitedFilter {
  const char* Text;
  const char* Predicate;  // the body of a Lua function of CAN
  bool (*Shows)(const TCANMessage&);
};
constexpr TWaitedFilter kWaitedFilters[] = {
    {"CAN.ID == 0x123", "return CAN.ID == 0x123", [](const TCANMessage& m) { return m.dwID == 0x123; }},
    {"CAN.Data:byte(1) == 0x55", "return CAN.Data:byte(1) == 0x55",
     [](const TCANMessage& m) { return m.byarData[0] == 0x55; }},
};
constexpr int kWaitedFilterCount = int(std::size(kWaitedFilters));

int64_t ShownRowsOf(const TWaitedFilter& filter) { return std::ranges::count_if(CANFrames(), filter.Shows); }

// lua5.3 itself, without limits, calling the predicate once per row from a loop of its own over
// the same rows held as tables, keeping each result as the grid keeps it.
class TLua53Loop {
 public:
  explicit TLua53Loop(const TWaitedFilter& filter) : FL(luaL_newstate()) {
    luaL_openlibs(FL);
    lua_createtable(FL, kFilterRows, 0);
    for (int32_t i = 0; i < kFilterRows; ++i) {
      const TCANMessage& frame = CANFrames()[size_t(i)];
      lua_createtable(FL, 0, 2);
      lua_pushinteger(FL, frame.dwID);
      lua_setfield(FL, -2, "ID");
      lua_pushlstring(FL, reinterpret_cast<const char*>(frame.byarData), std::min<size_t>(frame.wDLC, 8));
      lua_setfield(FL, -2, "Data");
      lua_rawseti(FL, -2, i + 1);
    }
    lua_setglobal(FL, "rows");
    const std::string loop = std::string("local rows, shown = rows, {}\nlocal function filter(CAN) ") +
                             filter.Predicate +
                             " end\n"
                             "pass = function() for i = 1, #rows do shown[i] = filter(rows[i]) end end";
    FOk = luaL_dostring(FL, loop.c_str()) == LUA_OK;
  }
  ~TLua53Loop() { lua_close(FL); }
  TLua53Loop(const TLua53Loop&) = delete;
  TLua53Loop& operator=(const TLua53Loop&) = delete;

  bool Pass() {
    lua_getglobal(FL, "pass");
    FOk = FOk && lua_pcall(FL, 0, 0, 0) == LUA_OK;
    return FOk;
  }
  static TLua53Loop& Of(int filter) {
    static std::unique_ptr<TLua53Loop> loops[kWaitedFilterCount];
    if (!loops[filter]) loops[filter] = std::make_unique<TLua53Loop>(kWaitedFilters[filter]);
    return *loops[filter];
  }

 private:
  lua_State* FL;
  bool FOk = false;
};

// A frame of a million CAN rows whose Lua filter the user switches on: the pass, the frame's
// bracket around it and the model's rebuild of its visible rows.
TDataGridFrame& WaitedFrame() {
  static auto* frame = [] {
    RegisterGridBenchProxies();
    auto* f = new TDataGridFrame;
    f->Rows().AbortCheck = [] { return false; };
    f->Rows().SetSourceName(1, QStringLiteral("A"));
    f->RowFilter().LuaRow().AddSource(1, QStringLiteral("A"));
    f->Add(RecordRows(CANFrames()), 1);
    f->RowFilter().SetEnabled(true);
    f->RowFilter().SetMode(fmLuaExpression);
    return f;
  }();
  return *frame;
}

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Arguments: the filter (kWaitedFilters) and the processors. Each iteration times the filter's
// update as the user waits for it, then lua5.3's loop beside it (counters lua53_ms and x_lua53,
// the ratio of the two), so that both meet the same load.
void BM_LuaFilterAsTheUserWaits(benchmark::State& state) {
  const int filterIndex = int(state.range(0));
  const TBenchProcessors processors(state, int(state.range(1)));
  if (!processors.Ok()) return;
  TDataGridFrame& frame = WaitedFrame();
  TDataGridFilter& filter = frame.RowFilter();
  filter.SetText(QString::fromLatin1(kWaitedFilters[filterIndex].Text));
  TLua53Loop& peer = TLua53Loop::Of(filterIndex);
  double grid = 0, lua53 = 0;
  bool peerOk = true;
  for (auto _ : state) {
    const double seconds = SecondsOf([&] { filter.UpdateFiltering(); });
    state.SetIterationTime(seconds);
    grid += seconds;
    lua53 += SecondsOf([&] { peerOk = peer.Pass() && peerOk; });
  }
  if (!filter.Valid() || !filter.EvalError().isEmpty() || frame.Rows().RowCount() != kFilterRows ||
      frame.Model()->rowCount() != ShownRowsOf(kWaitedFilters[filterIndex]) || !peerOk)
    state.SkipWithError("the filter, the rows, the shown rows or the peer's loop are not there");
  state.counters["lua53_ms"] = lua53 * 1e3 / double(state.iterations());
  state.counters["x_lua53"] = lua53 > 0 ? grid / lua53 : 0;
  state.counters["load"] = TBenchProcessors::Load();
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kFilterRows, benchmark::Counter::kIsRate);
}

void WaitedFilterArguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"filter", "processors"});
  for (int filter = 0; filter < kWaitedFilterCount; ++filter)
    for (int processors : {1, 2, 4, 8}) b->Args({filter, processors});
}
BENCHMARK(BM_LuaFilterAsTheUserWaits)->Apply(WaitedFilterArguments)->Unit(benchmark::kMillisecond)->UseManualTime();

// The peer alone, with the same arguments.
void BM_Lua53LoopCallingThePredicate(benchmark::State& state) {
  const TBenchProcessors processors(state, int(state.range(1)));
  if (!processors.Ok()) return;
  TLua53Loop& peer = TLua53Loop::Of(int(state.range(0)));
  for (auto _ : state)
    if (!peer.Pass()) state.SkipWithError("the loop failed");
  state.counters["load"] = TBenchProcessors::Load();
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kFilterRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Lua53LoopCallingThePredicate)->Apply(WaitedFilterArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CppPredicatePerRow(benchmark::State& state) {
  const std::vector<TCANMessage>& frames = CANFrames();
  for (auto _ : state) {
    int64_t matches = 0;
    for (const TCANMessage& frame : frames) matches += frame.dwID == 0x123;
    benchmark::DoNotOptimize(matches);
  }
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kFilterRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CppPredicatePerRow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Row texts as the text filters read them: every visible column joined by "|".
const std::vector<QString>& RowTexts() {
  static const std::vector<QString> texts = [] {
    std::vector<QString> t;
    t.reserve(size_t(kFilterRows));
    for (int32_t i = 0; i < kFilterRows; ++i)
      t.push_back(QStringLiteral("%1|A|%2 µs|%3 µs|9 µs|0x%4|0|8|00 00 00 00 00 00 00 00|0x0000|0|0x0")
                      .arg(i + 1)
                      .arg(i * 10)
                      .arg(i * 10 + 9)
                      .arg(0x100 + i % 0x100, 0, 16));
    return t;
  }();
  return texts;
}

constexpr const char* kPattern = "0x12[0-3]\\|0";

void BM_RegExFilterPass(benchmark::State& state) {
  TPcreRowMatcher matcher;
  matcher.Compile(QString::fromLatin1(kPattern));
  const std::vector<QString>& texts = RowTexts();
  for (auto _ : state) {
    int64_t matches = 0;
    for (const QString& text : texts) matches += matcher.Match(text) == TPcreRowMatcher::rmMatch;
    benchmark::DoNotOptimize(matches);
  }
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kFilterRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RegExFilterPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QRegularExpressionPass(benchmark::State& state) {
  const QRegularExpression expression(QString::fromLatin1(kPattern), QRegularExpression::CaseInsensitiveOption);
  const std::vector<QString>& texts = RowTexts();
  for (auto _ : state) {
    int64_t matches = 0;
    for (const QString& text : texts) matches += expression.match(text).hasMatch();
    benchmark::DoNotOptimize(matches);
  }
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kFilterRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QRegularExpressionPass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
