#pragma once
// One grid's Lua state, hardened for filters that come from files and other users' settings:
// only the base, string, table, math and utf8 libraries, a memory ceiling, an instruction
// ceiling for every call, the program's own module loader, and filters compiled into the
// module's SANDBOX without running a line of them.

#include "buselements/lua/lua_object_tables.h"

#include <QString>

#include <cstddef>
#include <cstdint>

struct lua_State;
class IKxLuaGridHost;

// What a compiled filter or a call into Lua gave.
struct TLuaCallResult {
  bool Ok = false;
  bool Truthy = false;   // the first result, by Lua's rules
  bool LimitHit = false;  // the instruction or memory ceiling ended the call
  QString Error;
};

class TLuaFilterState {
 public:
  static constexpr std::size_t kDefaultMemoryLimit = std::size_t(64) << 20;
  static constexpr int64_t kInstructionLimit = 10'000'000;
  static constexpr int kHookInterval = 10'000;

  // moduleFolder: where "Korvex.lua" is looked for; empty: the folder of the executable.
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
  // SANDBOX.filter_reset, errors ignored.
  void ResetFilteringState();
  // Calls the global function of that name with no arguments, within the limits; absent: Ok,
  // or, with required, an error as Lua gives it for a call of nil.
  TLuaCallResult CallGlobal(const char* name, bool required = false);
  // Calls the function on top of the stack with nargs arguments below it, within the limits;
  // leaves nresults values on success and nothing on failure.
  TLuaCallResult ProtectedCall(int nargs, int nresults);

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
  static void CountHook(lua_State* L, struct lua_Debug* ar);
  friend void ChargeLuaWork(lua_State* L, int64_t instructions);
  void Charge(lua_State* L, int64_t instructions);
  static int SafePcall(lua_State* L);
  static int SafeXpcall(lua_State* L);
  static int OwnRequire(lua_State* L);
  static int SandboxIndex(lua_State* L);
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
  // Lua instructions and the C functions' work of the running call.
  int64_t FInstructions = 0;
  int FCallDepth = 0;
  bool FMemoryRefused = false;
  lua_State* FL = nullptr;
  int FFilterRef = 0;
  int FReadOnlyRef = 0;
  int FEnvironmentCacheRef = 0;
  QString FModuleError;
  TLuaObjectRegistry FObjects;
  TLuaFieldValues FFieldValues;
};

// The state object that owns a Lua state made by it.
TLuaFilterState* LuaFilterStateOf(lua_State* L);
