#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One grid's Lua state, hardened for filters that come from files and other users' settings:
// only the base, string, table, math and utf8 libraries, a memory ceiling, a work ceiling and a
// deadline for every call, the program's own module loader, and filters compiled into the
// module's SANDBOX without running a line of them.
//
// The work of a call counts its Lua instructions, what the program's C functions charge, and
// the bytes the state hands out (one instruction per kLuaBytesPerInstruction), so built-in work
// that grows with its operands (concatenation, case changes, format, pack, concat, the stack of
// unpack) is bounded by the ceiling; work that allocates nothing (comparing long strings,
// utf8.len, sort) by the deadline, which a call that runs on checks at every call it makes and
// every kHookInterval instructions, as it asks for the user's stop request. A row of a batch
// (EvaluateFilterRows) is not counted: it cannot come near either, and the string calls it may
// make charge the batch before they run.

#include "buselements/lua/lua_object_tables.h"
#include "buselements/lua/lua_work_budget.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct lua_State;
class IKxLuaGridHost;

// What a compiled filter or a call into Lua gave.
struct TLuaCallResult {
  bool Ok = false;
  bool Truthy = false;    // the first result, by Lua's rules
  bool LimitHit = false;  // a ceiling, the deadline or the stop request ended the call
  QString Error;
};

// The rows of a filter pass, as the filter meets them one call each.
class ILuaFilterRows {
 public:
  // Makes the next row the one filters read, its field values but refreshed; false: the pass is
  // over. It runs inside a call into Lua: no C++ exception may leave it.
  virtual bool NextRow() = 0;
  // The filter's first result for the row NextRow made, by Lua's rules.
  virtual void RowResult(bool truthy) = 0;
  // For runs of rows that one loop in Lua meets: the position of the row NextRow makes next.
  virtual int64_t NextPosition() const = 0;
  // The rows NextRow would make from there on, up to count, while their layout is that of the
  // row NextRow made last, whose elements the objects of a filter's fields still read: for each
  // row r and each k below currentCount, the record at records[k * TLuaFilterState::kBatchRows +
  // r] that stands in
  // row r where current[k] stands in the row NextRow made last (none: null). No object is moved
  // to them, and the row NextRow made last stays the one filters read. The rows made; a row of
  // another layout is left for NextRow.
  virtual int NextRowsOfLayout(const void* const* current, std::size_t currentCount, int count,
                               const void** records) = 0;
  // The results of count rows that NextRowsOfLayout made from position first on: the rows of
  // shown (from 0, ascending) show, the others not.
  virtual void RowResultsAt(int64_t first, int count, const std::vector<int>& shown) = 0;
  // NextRow makes the rows from a position NextRowsOfLayout or NextRow made again.
  virtual void Rewind(int64_t position) = 0;

 protected:
  ~ILuaFilterRows() = default;
};

class TLuaFilterState {
 public:
  static constexpr std::size_t kDefaultMemoryLimit = std::size_t(64) << 20;
  static constexpr int64_t kInstructionLimit = 10'000'000;
  // Instructions before a call's first check, and between two checks after it.
  static constexpr int kFirstCheckAfter = 16;
  static constexpr int kHookInterval = 128;
  static constexpr int64_t kTimeLimitNs = 500'000'000;
  // How often a running call asks StopCheck, and not before it ran that long.
  static constexpr int64_t kStopPollNs = 100'000'000;

  // moduleFolder: where "Korvex.lua" is looked for; empty: the first of the program's data
  // folders that holds it, else the folder of the executable.
  explicit TLuaFilterState(IKxLuaGridHost* host, const QString& moduleFolder = {},
                           std::size_t memoryLimit = kDefaultMemoryLimit);
  ~TLuaFilterState();
  TLuaFilterState(const TLuaFilterState&) = delete;
  TLuaFilterState& operator=(const TLuaFilterState&) = delete;

  lua_State* L() const { return FL; }
  IKxLuaGridHost* Host() const { return FHost; }
  // The module's answer when it ran, else its error.
  const QString& ModuleError() const { return FModuleError; }

  // Empty on success; else the syntax error (or the environment's exception). Runs nothing of
  // the text; an empty text gives no filter.
  QString CompileFilter(const QString& text);
  bool HasFilter() const { return FFilterRef > 0; }
  void DropFilter();
  // Calls the compiled filter with no arguments and one result, within the limits.
  TLuaCallResult EvaluateFilter();
  // Calls it so for every row rows gives, each call within limits of its own as EvaluateFilter
  // sets them, inside one protected call for all rows: a filter that fails ends it, and its
  // result is what this returns (the failing row is the last NextRow made). Ok when rows ended.
  // A filter that calls nothing, or only the string methods byte, sub, len, find and format,
  // and whose fields all read directly meets runs of up to kBatchRows rows of one layout in one
  // loop in Lua, the filter's text its body (same chunk name and lines, so the same messages):
  // the values come in arrays, filled field after field from the rows' records, the rows that
  // show go out in one. A run's row cannot come near a ceiling (no loop; the loop's code is at
  // most kMaxBatchCodeBytes; the string calls charge their work, counted before they run, and
  // one beyond kBatchCallWork, past kBatchWork for the run or after the run took kStopPollNs
  // ends it), so the hook sees only calls: any call but those ends the run before the function
  // runs, and the row goes the per-row way, with the limits of its own. A row that fails ends
  // the run, rows before it keep their results, and it goes the per-row way, which gives its
  // message and makes it the last NextRow made. A run that meets the memory ceiling leaves all
  // its rows to the per-row way.
  TLuaCallResult EvaluateFilterRows(ILuaFilterRows& rows);
  static constexpr int kFirstBatchRows = 16;
  static constexpr int kBatchRows = 1024;
  static constexpr size_t kMaxBatchFields = 32;
  static constexpr size_t kMaxBatchCodeBytes = 1024;
  // In instructions: 16 kB made or scanned by one string call, 1 MB by all of a run's.
  static constexpr int64_t kBatchCallWork = 1024;
  static constexpr int64_t kBatchWork = int64_t(1) << 16;
  static constexpr int64_t kBatchClockCalls = 16;
  // The rows of passes that runs met, since the state was made.
  int64_t RowsMetInBatches() const { return FRowsMetInBatches; }
  // SANDBOX.filter_reset, errors ignored.
  void ResetFilteringState();
  // Calls the global function of that name with no arguments, within the limits; absent: Ok,
  // or, with required, an error as Lua gives it for a call of nil.
  TLuaCallResult CallGlobal(const char* name, bool required = false);
  // Calls the function on top of the stack with nargs arguments below it, within the limits;
  // leaves nresults values on success and nothing on failure.
  TLuaCallResult ProtectedCall(int nargs, int nresults);
  // A call into the state runs; whatever changes what scripts read must wait until it ended.
  bool Running() const { return FCallDepth > 0; }
  // Asked while a call runs (see kStopPollNs); true ends it with StopCheckMessage. It must not
  // call into this state.
  std::function<bool()> StopCheck;
  QString StopCheckMessage;
  // Nanoseconds on a monotonic clock, read for the deadline and the stop polls: the coarse
  // monotonic clock unless a test sets its own.
  std::function<int64_t()> Clock;

  friend TLuaFilterState* LuaFilterStateOf(lua_State* L);
  friend void ChargeLuaBatchCall(lua_State* L, int64_t instructions);
  friend bool LuaBatchRunning(lua_State* L);
  friend void EndLuaBatchHere(lua_State* L);
  // The program objects scripts read, by id.
  TLuaObjectRegistry& Objects() { return FObjects; }
  // The record fields the present filter has read; each compiled filter starts anew.
  TLuaFieldValues& FieldValues() { return FFieldValues; }

  std::size_t MemoryInUse() const { return FMemoryInUse; }
  uint64_t AllocationCount() const { return FAllocationCount; }
  // The row's bare names must be looked up again (another layout, sources or proxies).
  void ClearEnvironmentCache();
  // Sets the key of the SANDBOX's read-only table to the value on top of the stack (popped).
  void SetReadOnly(const char* key);

 private:
  static void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize);
  void ArmFirstCheck();
  // No work, memory or deadline counted yet, and no stop.
  void ClearLimitCounts();
  // A call from outside Lua starts with its own limits.
  void StartLimits();
  static int FilterRows(lua_State* L);
  // How a run of rows went: the rows it gave results for, and whether it met as many as asked.
  struct TBatchRun {
    int Rows = 0;
    bool Whole = false;
  };
  TBatchRun RunBatch(lua_State* L, ILuaFilterRows& rows, int maxRows);
  bool PrepareBatch(lua_State* L, size_t fields);
  bool ReadBatchLayout(lua_State* L, size_t fields);
  bool CallBatchMaker(lua_State* L, int (*maker)(lua_State*), size_t fields);
  static int MakeBatchTables(lua_State* L);
  static int MakeBatchFunction(lua_State* L);
  static int FillBatchArrays(lua_State* L);
  void DropBatchStrings(lua_State* L, int count);
  void StartBatchLimits(bool hooked);
  static bool StringMethodsArePure(lua_State* L);
  static void CountHook(lua_State* L, struct lua_Debug* ar);
  void BatchHook(lua_State* L, struct lua_Debug* ar);
  static int BatchErrorHandler(lua_State* L);
  // The loop's row, from 1, in the nearest frame up from the caller that is the loop's; 0: none.
  int64_t BatchRowOfCaller(lua_State* L) const;
  // Ends the batch before the row's call runs; the row goes the per-row way.
  [[noreturn]] void EndBatchHere(lua_State* L);
  void ChargeBatchCall(lua_State* L, int64_t instructions);
  friend void ChargeLuaWork(lua_State* L, int64_t instructions);
  void Charge(lua_State* L, int64_t instructions);
  enum TStop : uint8_t { stNone, stLimit, stStopRequest };
  int64_t WorkDone() const;
  // Raises the stop's Lua error when a limit or the stop request ended the call.
  void CheckStop(lua_State* L);
  void RaiseStop(lua_State* L);
  QString StopMessage() const;
  static int SafePcall(lua_State* L);
  static int SafeXpcall(lua_State* L);
  static int OwnRequire(lua_State* L);
  static int SandboxIndex(lua_State* L);
  void AddPassName(lua_State* L, int keyIndex);
  void RemovePassNames();
  static int SandboxNewIndex(lua_State* L);
  bool CeilingHit(int status) const;
  static int Setup(lua_State* L);
  static int InstallFilter(lua_State* L);
  void RunModule();

  IKxLuaGridHost* FHost;
  QString FModuleFolder;
  std::size_t FMemoryLimit;
  std::size_t FMemoryInUse = 0;
  uint64_t FAllocationCount = 0;
  // The running call's Lua instructions with the C functions' work, and the bytes handed out.
  int64_t FInstructions = 0;
  int64_t FAllocatedBytes = 0;
  int FCallDepth = 0;
  bool FMemoryRefused = false;
  bool FPolling = false;  // StopCheck runs
  TStop FStop = stNone;   // once set, the call ends: every further step and allocation fails
  int FHookInterval = 0;  // instructions between two count hooks now
  int64_t FDeadline = 0;  // on Clock; 0 until the call's first check
  int64_t FNextStopPoll = 0;
  int FStopMessageRef = 0;
  lua_State* FL = nullptr;
  int FFilterRef = 0;
  int FReadOnlyRef = 0;
  int FEnvironmentCacheRef = 0;
  int FSandboxRef = 0;
  bool FFilterCallsNothing = false;  // the compiled filter: IsCallFreeLuaExpression
  bool FDirectReads = false;         // a pass of such a filter runs
  bool FPassBatches = false;         // a pass that may meet runs of rows in a loop runs
  int FPassNamesRef = 0;             // the names the pass put in SANDBOX, a sequence
  // The filter's text as the body of a batch's loop: before the word "return" (empty for an
  // expression) and after it; empty when it cannot be one.
  QByteArray FBatchHead, FBatchTail;
  // Each name the text reads as a global, with the field read right after it (G.F), where it
  // lies in FBatchTail.
  struct TBatchName {
    QByteArray Global, Field;
    qsizetype TailAt = 0;
  };
  std::vector<TBatchName> FBatchNames;
  bool FBatchIndexesOtherwise = false;  // the text reads a field or index not right after a global
  int FBatchNamesRef = 0;               // the global and the field (or false) of each, in turn
  // Per name, the field of the pass it reads (-1: none); per field, whether its table is read
  // otherwise. Those the loop was made for, with its fields.
  std::vector<int> FBatchFieldOf, FBatchFunctionFieldOf;
  std::array<bool, kMaxBatchFields> FBatchCopies{}, FBatchFunctionCopies{};
  int FBatchFunctionRef = 0;
  size_t FBatchFunctionFields = 0;
  int FBatchBoxRef = 0;     // [1] how many rows the loop listed
  int FBatchTablesRef = 0;  // the list of rows that show, then the value arrays of the fields
  size_t FBatchArrays = 0;
  int FBatchRowLocal = 0;  // the loop's local that is its row
  // A batch ends where a row calls what may not run in it, or fails.
  enum TBatchPhase : uint8_t { bpNone, bpEntering, bpRunning, bpEnded };
  TBatchPhase FBatchPhase = bpNone;
  int64_t FBatchStopRow = 0;  // of the loop, from 1, where a call or an error ended it; 0: unknown
  int64_t FBatchWork = 0;     // what the string calls of the running batch charged
  int64_t FBatchCalls = 0;    // and how many they were
  int64_t FBatchStarted = 0;  // on Clock
  // Made with the first filter that may meet runs: the record each field reads now, the rows'
  // records field after field, the rows of a run that show.
  std::vector<const void*> FBatchRecordsNow, FBatchRecords;
  std::vector<int> FBatchShown;
  int64_t FRowsMetInBatches = 0;
  size_t FPassNameCount = 0;
  QString FModuleError;
  TLuaObjectRegistry FObjects;
  TLuaFieldValues FFieldValues;
};

// The state object that owns a Lua state made by it.
TLuaFilterState* LuaFilterStateOf(lua_State* L);
