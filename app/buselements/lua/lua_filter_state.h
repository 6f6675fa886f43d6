#pragma once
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
// (EvaluateFilterRows) is not counted: it cannot come near either.

#include "buselements/lua/lua_object_tables.h"

#include <QString>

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
  // For runs of rows that one loop in Lua meets: the position of the row NextRow makes next;
  // NextRow, but false instead when that row's layout differs from the row's before, which is
  // then left for NextRow; the result of the row at a position NextRow made; and that NextRow
  // makes the rows from a position it made again.
  virtual int64_t NextPosition() const = 0;
  virtual bool NextRowOfLayout() = 0;
  virtual void RowResultAt(int64_t position, bool truthy) = 0;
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
  // A call-free filter whose fields all read directly meets runs of up to kBatchRows rows of one
  // layout in one loop in Lua, the filter's text its body (same chunk name and lines, so the
  // same messages): the values come in arrays, the rows that show go out in one. A run's row
  // cannot come near a ceiling (no loop, no call; the loop's code is at most
  // kMaxBatchCodeBytes), so the hook sees only calls: one ends the run before the function
  // runs, and the row goes the per-row way. A row that fails ends the run, rows before it keep
  // their results, and it is the last NextRow made, as on the per-row way.
  TLuaCallResult EvaluateFilterRows(ILuaFilterRows& rows);
  static constexpr int kFirstBatchRows = 16;
  static constexpr int kBatchRows = 1024;
  static constexpr size_t kMaxBatchFields = 32;
  static constexpr size_t kMaxBatchCodeBytes = 1024;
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
  bool BatchGlobalsAreLayoutTables(lua_State* L);
  static int MakeBatchFunction(lua_State* L);
  void StartBatchLimits();
  static void CountHook(lua_State* L, struct lua_Debug* ar);
  void BatchHook(lua_State* L, struct lua_Debug* ar);
  static int BatchErrorHandler(lua_State* L);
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
  int FPassNamesRef = 0;             // the names the pass put in SANDBOX, a sequence
  // The filter's text as the body of a batch's loop: before the word "return" (empty for an
  // expression) and after it; empty when it cannot be one.
  QByteArray FBatchHead, FBatchTail;
  std::vector<QByteArray> FBatchGlobals;  // the names the text reads as globals
  int FBatchGlobalsRef = 0;               // a sequence of them
  int FBatchFunctionRef = 0;              // the loop, made for FBatchFunctionFields fields
  size_t FBatchFunctionFields = 0;
  int FBatchBoxRef = 0;     // [1] how many rows the loop listed
  int FBatchTablesRef = 0;  // the list of rows that show, then the value arrays of the fields
  size_t FBatchArrays = 0;
  int FBatchRowLocal = 0;  // the loop's local that is its row
  enum TBatchPhase : uint8_t { bpNone, bpEntering, bpRunning, bpCalled, bpFailed };
  TBatchPhase FBatchPhase = bpNone;
  int64_t FBatchStopRow = 0;  // of the loop, from 1, where a call or an error ended it; 0: unknown
  size_t FPassNameCount = 0;
  QString FModuleError;
  TLuaObjectRegistry FObjects;
  TLuaFieldValues FFieldValues;
};

// The state object that owns a Lua state made by it.
TLuaFilterState* LuaFilterStateOf(lua_State* L);
