#include "buselements/lua/lua_filter_state.h"

#include "buselements/lua/kx_lua.h"
#include "buselements/lua/kx_lua_globals.h"
#include "buselements/lua/lua_bounded_strings.h"
#include "buselements/lua/lua_call_free.h"
#include "buselements/lua/lua_grid_functions.h"
#include "buselements/lua/lua_grid_host.h"
#include "buselements/lua/lua_work_budget.h"
#include "core/objects/exception.h"
#include "core/resources/data_files.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/routines/general_routines.h"

#include <lua.hpp>

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr const char* kScriptModuleName = "Korvex";
constexpr const char* kBatchNamePrefix = "_kx_";
constexpr int64_t kLongestBatchWait = int64_t(1) << 16;

int DiscardPrintArguments(lua_State*) { return 0; }

// A few milliseconds fine and a few nanoseconds to read: a script that runs on reads it at every
// call it makes.
int64_t CoarseMonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The libraries filters may use; io, os, debug, package and coroutine are never opened.
void OpenSafeLibraries(lua_State* L) {
  static const luaL_Reg libraries[] = {
      {"_G", luaopen_base},
      {LUA_STRLIBNAME, luaopen_string},
      {LUA_TABLIBNAME, luaopen_table},
      {LUA_MATHLIBNAME, luaopen_math},
      {LUA_UTF8LIBNAME, luaopen_utf8},
  };
  for (const luaL_Reg& library : libraries) {
    luaL_requiref(L, library.name, library.func, 1);
    lua_pop(L, 1);
  }
}

void SetLuaGlobalNil(lua_State* L, const char* name) {
  lua_pushnil(L);
  lua_setglobal(L, name);
}

// The strings' own metatable keeps its lookup but does not hand itself out.
void SealStringMetatable(lua_State* L) {
  lua_pushliteral(L, "");
  if (lua_getmetatable(L, -1)) {
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

}  // namespace

TLuaFilterState* LuaFilterStateOf(lua_State* L) { return *static_cast<TLuaFilterState**>(lua_getextraspace(L)); }

TLuaFilterState::TLuaFilterState(IKxLuaGridHost* host, const QString& moduleFolder, std::size_t memoryLimit)
    : Clock(CoarseMonotonicNs), FHost(host), FModuleFolder(moduleFolder), FMemoryLimit(memoryLimit) {
  if (FModuleFolder.isEmpty()) {
    const QString found = FindDataFile(QStringLiteral("Korvex.lua"));
    FModuleFolder = QFileInfo(found.isEmpty() ? ModuleFileName() : found).absolutePath();
  }
  FL = lua_newstate(&Allocate, this);
  if (FL == nullptr) throw Exception(QStringLiteral("Lua: not enough memory"));
  *static_cast<TLuaFilterState**>(lua_getextraspace(FL)) = this;
  ArmFirstCheck();
  lua_pushcfunction(FL, &Setup);
  if (lua_pcall(FL, 0, 0, 0) != LUA_OK) {
    const QString message = KxLua_tostring(FL, -1);
    lua_close(FL);
    throw Exception(message);
  }
  RunModule();
  lua_pushcfunction(FL, [](lua_State* L) {
    for (const char* name : {"load", "dofile", "loadfile", "require", "collectgarbage"}) SetLuaGlobalNil(L, name);
    lua_getglobal(L, LUA_STRLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    SealStringMetatable(L);
    // The environment of filters: the row first, then the module's SANDBOX itself.
    lua_newtable(L);
    lua_pushvalue(L, -1);
    LuaFilterStateOf(L)->FReadOnlyRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // Names a filter read for rows of the present layout answer from a plain table, without a
    // call; the others go through the lookup, which keeps the tables it found there.
    lua_newtable(L);
    lua_pushvalue(L, -1);
    LuaFilterStateOf(L)->FEnvironmentCacheRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_createtable(L, 0, 2);
    lua_pushvalue(L, -3);
    lua_pushcclosure(L, &SandboxIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
    lua_newtable(L);
    LuaFilterStateOf(L)->FPassNamesRef = luaL_ref(L, LUA_REGISTRYINDEX);
    if (lua_getglobal(L, "SANDBOX") == LUA_TTABLE) {
      lua_pushvalue(L, -1);
      LuaFilterStateOf(L)->FSandboxRef = luaL_ref(L, LUA_REGISTRYINDEX);
      lua_createtable(L, 0, 4);
      lua_rawgeti(L, LUA_REGISTRYINDEX, LuaFilterStateOf(L)->FEnvironmentCacheRef);
      lua_setfield(L, -2, "__index");
      lua_pushvalue(L, -3);
      lua_pushcclosure(L, &SandboxNewIndex, 1);
      lua_setfield(L, -2, "__newindex");
      lua_pushvalue(L, -3);
      lua_setfield(L, -2, "ReadOnly");
      lua_pushboolean(L, 0);
      lua_setfield(L, -2, "__metatable");
      lua_setmetatable(L, -2);
    }
    return 0;
  });
  if (lua_pcall(FL, 0, 0, 0) != LUA_OK) {
    const QString message = KxLua_tostring(FL, -1);
    lua_close(FL);
    throw Exception(message);
  }
}

TLuaFilterState::~TLuaFilterState() { lua_close(FL); }

int TLuaFilterState::Setup(lua_State* L) {
  OpenSafeLibraries(L);
  InstallBoundedStringFunctions(L);
  lua_register(L, "print", &DiscardPrintArguments);
  lua_register(L, "pcall", &SafePcall);
  lua_register(L, "xpcall", &SafeXpcall);
  lua_register(L, "require", &OwnRequire);
  RegisterLuaGridFunctions(L);
  OpenKxLuaGlobals(L);
  TLuaFilterState* self = LuaFilterStateOf(L);
  const QByteArray folder = self->FModuleFolder.toUtf8();
  lua_pushfstring(L, "%s/?;%s/?.lua", folder.constData(), folder.constData());
  lua_setglobal(L, "LUA_PATH");
  // Made now: raising it allocates nothing when allocations are refused.
  KxLua_pushstring(L, UIString(KXID_LUA_CALL_STOPPED));
  self->FStopMessageRef = luaL_ref(L, LUA_REGISTRYINDEX);
  return 0;
}

void TLuaFilterState::RunModule() {
  lua_getglobal(FL, "require");
  lua_pushstring(FL, kScriptModuleName);
  const TLuaCallResult result = ProtectedCall(1, 0);
  FModuleError = result.Error;
}

void* TLuaFilterState::Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* self = static_cast<TLuaFilterState*>(ud);
  // Without a block, osize tells the kind of object, not a size.
  const std::size_t oldSize = ptr != nullptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    self->FMemoryInUse -= oldSize;
    return nullptr;
  }
  if (nsize > oldSize) {
    // What a call is handed out is work it did; a call that is over stays over. Lua then
    // raises its memory error, which ends the call as a ceiling does.
    // A batch's row cannot come near the ceiling; the batch's rows together may.
    if (self->FCallDepth > 0 && self->FBatchPhase == bpNone) {
      self->FAllocatedBytes += int64_t(nsize - oldSize);
      if (self->FStop == stNone && self->WorkDone() > kInstructionLimit) self->FStop = stLimit;
      if (self->FStop != stNone) return nullptr;
    }
    if (nsize - oldSize > self->FMemoryLimit - self->FMemoryInUse) {
      self->FMemoryRefused = true;
      return nullptr;
    }
  }
  void* block = std::realloc(ptr, nsize);
  if (block == nullptr) {
    self->FMemoryRefused = true;
    return nullptr;
  }
  self->FMemoryInUse += nsize - oldSize;
  ++self->FAllocationCount;
  return block;
}

// An ordinary filter ends before its first check and pays no hook. A call that runs on is
// checked every kHookInterval instructions and at every call it makes, Lua's or C's: a loop of
// built-in calls runs few instructions.
void TLuaFilterState::ArmFirstCheck() {
  lua_sethook(FL, &CountHook, LUA_MASKCOUNT, kFirstCheckAfter);
  FHookInterval = kFirstCheckAfter;
}

void TLuaFilterState::CountHook(lua_State* L, lua_Debug* ar) {
  TLuaFilterState* self = LuaFilterStateOf(L);
  if (self->FCallDepth == 0) return;
  if (self->FBatchPhase != bpNone) return self->BatchHook(L, ar);
  if (ar->event == LUA_HOOKCOUNT) self->FInstructions += self->FHookInterval;
  if (self->FHookInterval != kHookInterval) {
    lua_sethook(L, &CountHook, LUA_MASKCOUNT | LUA_MASKCALL, kHookInterval);
    self->FHookInterval = kHookInterval;
  }
  self->CheckStop(L);
}

// A batch's error handler, called where a row failed: the message stays as it is.
int TLuaFilterState::BatchErrorHandler(lua_State*) { return 1; }

// In a batch's loop the hook sees calls only: the loop's own start, the error handler (a row
// failed), or any function a row would call (a getter, a metamethod), which ends the batch
// before that function runs. Either way the loop, one level up, is on the row it tells.
void TLuaFilterState::BatchHook(lua_State* L, lua_Debug* ar) {
  if (FBatchPhase == bpEntering) {
    FBatchPhase = bpRunning;
    return;
  }
  if (FBatchPhase != bpRunning) return;
  lua_getinfo(L, "f", ar);
  const bool failed = lua_tocfunction(L, -1) == &BatchErrorHandler;
  lua_pop(L, 1);
  FBatchStopRow = 0;
  lua_Debug loop;
  if (lua_getstack(L, 1, &loop) != 0) {
    const char* name = lua_getlocal(L, &loop, FBatchRowLocal);
    if (name != nullptr) {
      if (std::strcmp(name, "_kx_i") == 0) FBatchStopRow = lua_tointeger(L, -1);
      lua_pop(L, 1);
    }
  }
  FBatchPhase = failed ? bpFailed : bpCalled;
  if (failed) return;
  lua_pushboolean(L, 0);
  lua_error(L);
}

void TLuaFilterState::Charge(lua_State* L, int64_t instructions) {
  FInstructions += instructions;
  if (FCallDepth > 0) CheckStop(L);
}

void ChargeLuaWork(lua_State* L, int64_t instructions) { LuaFilterStateOf(L)->Charge(L, instructions); }

int64_t TLuaFilterState::WorkDone() const { return FInstructions + FAllocatedBytes / kLuaBytesPerInstruction; }

void TLuaFilterState::CheckStop(lua_State* L) {
  if (FStop == stNone && WorkDone() > kInstructionLimit) FStop = stLimit;
  if (FStop == stNone && !FPolling) {
    const int64_t now = Clock();
    if (FDeadline == 0) {
      FDeadline = now + kTimeLimitNs;
      FNextStopPoll = now + kStopPollNs;
    } else if (now >= FDeadline) {
      FStop = stLimit;
    } else if (now >= FNextStopPoll && StopCheck) {
      FNextStopPoll = now + kStopPollNs;
      bool stop = true;
      FPolling = true;
      // Nothing may unwind through Lua's frames; a check that fails stops.
      try {
        stop = StopCheck();
      } catch (...) {
      }
      FPolling = false;
      if (stop) FStop = stStopRequest;
    }
  }
  if (FStop != stNone) RaiseStop(L);
}

void TLuaFilterState::RaiseStop(lua_State* L) {
  // Whatever the error value, the call's result tells the stop's own message.
  if (lua_checkstack(L, 1)) lua_rawgeti(L, LUA_REGISTRYINDEX, FStopMessageRef);
  lua_error(L);
}

QString TLuaFilterState::StopMessage() const {
  return FStop == stStopRequest && !StopCheckMessage.isEmpty() ? StopCheckMessage : UIString(KXID_LUA_CALL_STOPPED);
}

bool TLuaFilterState::CeilingHit(int status) const { return FStop != stNone || status == LUA_ERRMEM || FMemoryRefused; }

// A filter's pcall and xpcall catch its own errors, never the ceilings.
int TLuaFilterState::SafePcall(lua_State* L) {
  luaL_checkany(L, 1);
  lua_pushboolean(L, 1);
  lua_insert(L, 1);
  const int status = lua_pcall(L, lua_gettop(L) - 2, LUA_MULTRET, 0);
  if (status == LUA_OK) return lua_gettop(L);
  if (LuaFilterStateOf(L)->CeilingHit(status)) return lua_error(L);
  lua_pushboolean(L, 0);
  lua_replace(L, 1);
  return 2;
}

int TLuaFilterState::SafeXpcall(lua_State* L) {
  const int count = lua_gettop(L);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_pushboolean(L, 1);
  lua_pushvalue(L, 1);
  lua_rotate(L, 3, 2);
  const int status = lua_pcall(L, count - 2, LUA_MULTRET, 2);
  if (status == LUA_OK) return lua_gettop(L) - 2;
  if (LuaFilterStateOf(L)->CeilingHit(status)) return lua_error(L);
  lua_pushboolean(L, 0);
  lua_pushvalue(L, -2);
  return 2;
}

// Loads only the program's own module, as text, from the folder it was given.
int TLuaFilterState::OwnRequire(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  if (std::strcmp(name, kScriptModuleName) != 0) return luaL_error(L, "module '%s' not found", name);
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  if (lua_getfield(L, -1, kScriptModuleName) != LUA_TNIL) return 1;
  lua_pop(L, 1);
  int status = LUA_OK;
  {
    const QByteArray path = (LuaFilterStateOf(L)->FModuleFolder + QStringLiteral("/Korvex.lua")).toUtf8();
    status = luaL_loadfilex(L, path.constData(), "t");
  }
  if (status != LUA_OK) return lua_error(L);
  lua_call(L, 0, 1);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
  }
  lua_pushvalue(L, -1);
  lua_setfield(L, -3, kScriptModuleName);
  return 1;
}

// __index of the environment cache (argument 1): the read-only names first, then the row's.
int TLuaFilterState::SandboxIndex(lua_State* L) {
  if (lua_pushvalue(L, 2), lua_rawget(L, lua_upvalueindex(1)) == LUA_TNIL) {
    lua_pop(L, 1);
    IKxLuaGridHost* host = LuaFilterStateOf(L)->FHost;
    if (host == nullptr || !host->PushEnvironmentValue(L, 2)) lua_pushnil(L);
  }
  // A source's or a proxy's table stands for the layout of the rows, not for one row.
  if (lua_type(L, -1) == LUA_TTABLE) {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, 1);
    TLuaFilterState* self = LuaFilterStateOf(L);
    if (self->FDirectReads) self->AddPassName(L, 2);
  }
  return 1;
}

// The name at keyIndex, whose table is on top of the stack, sits in SANDBOX itself until the
// pass or the layout ends: a filter that can see no table's layout then reads it without a step
// through a metatable. SANDBOX lacks it, or its lookup would not have come here.
void TLuaFilterState::AddPassName(lua_State* L, int keyIndex) {
  keyIndex = lua_absindex(L, keyIndex);
  const int value = lua_gettop(L);
  // Listed first: a name whose setting raised the memory error is looked for, found absent and
  // left alone.
  lua_rawgeti(L, LUA_REGISTRYINDEX, FPassNamesRef);
  lua_pushvalue(L, keyIndex);
  lua_rawseti(L, -2, lua_Integer(FPassNameCount) + 1);
  ++FPassNameCount;
  lua_rawgeti(L, LUA_REGISTRYINDEX, FSandboxRef);
  lua_pushvalue(L, keyIndex);
  lua_pushvalue(L, value);
  lua_rawset(L, -3);
  lua_settop(L, value);
}

void TLuaFilterState::RemovePassNames() {
  if (FPassNameCount == 0) return;
  lua_rawgeti(FL, LUA_REGISTRYINDEX, FSandboxRef);
  lua_rawgeti(FL, LUA_REGISTRYINDEX, FPassNamesRef);
  for (lua_Integer i = 1; i <= lua_Integer(FPassNameCount); ++i) {
    lua_rawgeti(FL, -1, i);
    lua_pushvalue(FL, -1);
    // Set to nil only where it is: a new key could allocate.
    if (lua_rawget(FL, -4) != LUA_TNIL) {
      lua_pop(FL, 1);
      lua_pushnil(FL);
      lua_rawset(FL, -4);
    } else {
      lua_pop(FL, 2);
    }
  }
  lua_pop(FL, 2);
  FPassNameCount = 0;
}

void TLuaFilterState::ClearEnvironmentCache() {
  RemovePassNames();
  // Emptied in place: rows of changing layouts make no garbage.
  lua_rawgeti(FL, LUA_REGISTRYINDEX, FEnvironmentCacheRef);
  lua_pushnil(FL);
  while (lua_next(FL, -2) != 0) {
    lua_pop(FL, 1);
    lua_pushvalue(FL, -1);
    lua_pushnil(FL);
    lua_rawset(FL, -4);
  }
  lua_pop(FL, 1);
}

int TLuaFilterState::SandboxNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) KxLua_readonlyerror(L, 2);
  lua_pop(L, 1);
  lua_rawset(L, 1);
  return 0;
}

void TLuaFilterState::SetReadOnly(const char* key) {
  lua_rawgeti(FL, LUA_REGISTRYINDEX, FReadOnlyRef);
  lua_insert(FL, -2);
  lua_setfield(FL, -2, key);
  lua_pop(FL, 1);
}

TLuaCallResult TLuaFilterState::ProtectedCall(int nargs, int nresults) {
  TLuaCallResult result;
  // A stop check that reached back into the state: nothing of it runs.
  if (FPolling) {
    lua_pop(FL, nargs + 1);
    result.LimitHit = true;
    result.Error = UIString(KXID_LUA_CALL_STOPPED);
    return result;
  }
  if (FCallDepth == 0) StartLimits();
  ++FCallDepth;
  const int status = lua_pcall(FL, nargs, nresults, 0);
  --FCallDepth;
  result.Ok = status == LUA_OK;
  if (result.Ok) return result;
  result.LimitHit = CeilingHit(status);
  if (result.LimitHit)
    result.Error = StopMessage();
  else
    result.Error = lua_type(FL, -1) == LUA_TSTRING ? KxLua_tostring(FL, -1) : QString::fromUtf8(luaL_typename(FL, -1));
  lua_pop(FL, 1);
  if (result.LimitHit) lua_gc(FL, LUA_GCCOLLECT, 0);
  return result;
}

void TLuaFilterState::ClearLimitCounts() {
  FInstructions = 0;
  FAllocatedBytes = 0;
  FMemoryRefused = false;
  FStop = stNone;
  FDeadline = 0;
}

void TLuaFilterState::StartLimits() {
  ClearLimitCounts();
  ArmFirstCheck();  // its count starts anew
}

TLuaCallResult TLuaFilterState::CallGlobal(const char* name, bool required) {
  if (lua_getglobal(FL, name) != LUA_TFUNCTION && !required) {
    lua_pop(FL, 1);
    return {true, false, false, {}};
  }
  return ProtectedCall(0, 0);
}

void TLuaFilterState::ResetFilteringState() {
  const int top = lua_gettop(FL);
  if (lua_getglobal(FL, "SANDBOX") == LUA_TTABLE) {
    lua_pushliteral(FL, "filter_reset");
    if (lua_rawget(FL, -2) == LUA_TFUNCTION) ProtectedCall(0, 0);
  }
  lua_settop(FL, top);
}

void TLuaFilterState::DropFilter() {
  if (FFilterRef > 0) luaL_unref(FL, LUA_REGISTRYINDEX, FFilterRef);
  FFilterRef = 0;
  FBatchHead.clear();
  FBatchTail.clear();
  if (FBatchFunctionRef > 0) luaL_unref(FL, LUA_REGISTRYINDEX, FBatchFunctionRef);
  FBatchFunctionRef = 0;
}

// Gives the loaded chunk SANDBOX as its environment before it ever runs and keeps it.
int TLuaFilterState::InstallFilter(lua_State* L) {
  lua_getglobal(L, "SANDBOX");
  if (const char* missing = KxLua_setfunctionenvironment(L, 1, 2)) KxLua_error(L, missing);
  lua_settop(L, 1);
  lua_pushvalue(L, 1);
  lua_setglobal(L, "filter");
  LuaFilterStateOf(L)->FFilterRef = luaL_ref(L, LUA_REGISTRYINDEX);
  return 0;
}

QString TLuaFilterState::CompileFilter(const QString& text) {
  DropFilter();
  FFieldValues.Clear(FL);
  FFilterCallsNothing = false;
  if (text.isEmpty()) return {};
  // Loaded, never run: the text of a statement block cannot close a function of ours early.
  const QByteArray block = text.toUtf8();
  const QByteArray expression = QByteArrayLiteral("return ") + block;
  size_t returnAt = 0;
  std::vector<TLuaNameSpan> globals;
  if (luaL_loadbufferx(FL, expression.constData(), static_cast<size_t>(expression.size()), "=filter", "t") == LUA_OK) {
    FFilterCallsNothing = IsCallFreeLuaExpression(block.constData(), size_t(block.size()), &globals);
    if (FFilterCallsNothing) FBatchTail = QByteArrayLiteral(" ") + block;
  } else {
    lua_pop(FL, 1);
    if (luaL_loadbufferx(FL, block.constData(), static_cast<size_t>(block.size()), "=filter", "t") != LUA_OK) {
      QString error = KxLua_tostring(FL, -1);
      lua_pop(FL, 1);
      return error;
    }
    FFilterCallsNothing = IsCallFreeLuaReturn(block.constData(), size_t(block.size()), &returnAt, &globals);
    if (FFilterCallsNothing) {
      constexpr qsizetype kReturnLength = 6;
      FBatchHead = block.left(qsizetype(returnAt));
      FBatchTail = block.mid(qsizetype(returnAt) + kReturnLength);
    }
  }
  // The loop's own names begin so; a text that holds them (even in a string) runs row by row.
  FBatchGlobals.clear();
  for (const TLuaNameSpan& name : globals) FBatchGlobals.push_back(block.mid(qsizetype(name.At), qsizetype(name.Size)));
  if (block.contains(kBatchNamePrefix)) {
    FBatchHead.clear();
    FBatchTail.clear();
  }
  lua_pushcfunction(FL, &InstallFilter);
  lua_insert(FL, -2);
  if (lua_pcall(FL, 1, 0, 0) == LUA_OK) return {};
  FFilterCallsNothing = false;
  FBatchHead.clear();
  FBatchTail.clear();
  QString error = KxLua_tostring(FL, -1);
  lua_pop(FL, 1);
  return error;
}

// Arguments: the filter and the rows. Each row's call is an unprotected one, which costs less
// than a protected call; a row's limits start as a protected call from outside would start them
// (a batch inside another call counts as that call's work, as protected calls inside it do).
// Batches run only where each row's limits start anew (the outermost call), once a row on the
// per-row way made the fields join. A batch that met a call, or another layout, before
// kFirstBatchRows rows makes the next one wait twice as many rows, up to kLongestBatchWait, so
// that rows that cannot run in a batch pay next to nothing for trying (one try of 16 rows in
// 65,536 rows).
int TLuaFilterState::FilterRows(lua_State* L) {
  TLuaFilterState* self = LuaFilterStateOf(L);
  auto* rows = static_cast<ILuaFilterRows*>(lua_touserdata(L, 2));
  const bool outermost = self->FCallDepth == 1;
  const bool batches = outermost && self->FDirectReads;
  self->FFieldValues.BeginPass(L, self->FDirectReads);
  int64_t rowsToWait = 1, wait = 1;
  int batchRows = kFirstBatchRows;
  for (;;) {
    if (outermost) self->StartLimits();
    if (batches && rowsToWait == 0 && !self->FBatchTail.isEmpty()) {
      const TBatchRun run = self->RunBatch(L, *rows, batchRows);
      if (run.Whole) {
        batchRows = std::min(batchRows * 2, kBatchRows);
        wait = 1;
        continue;
      }
      wait = run.Rows >= kFirstBatchRows ? 1 : std::min(wait * 2, kLongestBatchWait);
      rowsToWait = wait;
      batchRows = kFirstBatchRows;
      self->StartLimits();
    }
    if (!rows->NextRow()) return 0;
    self->FFieldValues.RefreshInPass(L);
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    rows->RowResult(lua_toboolean(L, -1) != 0);
    lua_pop(L, 1);
    if (rowsToWait > 0) --rowsToWait;
  }
}

// Argument: the number of fields. Makes the tables and the loop a batch of them needs.
//
// A row of the loop runs no loop and calls nothing (the hook ends the batch at a call), so it
// runs each instruction of the loop's body at most once; it makes strings only by
// concatenating the body's literals and numbers, at most 44 bytes each
// (BatchGlobalsAreLayoutTables), and tables of at most as many items as the body has
// instructions. The body's dump of at most kMaxBatchCodeBytes holds its instructions (4 bytes
// each) and literals: at most 256 instructions, strings of at most 12 kB, so at most 3 MB
// made or compared a row. That is 2 % of the work ceiling (with the strings table growing, as
// on any row), and milliseconds against the deadline. A loop beyond it runs row by row.
int TLuaFilterState::MakeBatchFunction(lua_State* L) {
  TLuaFilterState* self = LuaFilterStateOf(L);
  const auto fields = size_t(lua_tointeger(L, 1));
  if (self->FBatchBoxRef == 0) {
    lua_createtable(L, 1, 0);
    lua_pushinteger(L, 0);
    lua_rawseti(L, -2, 1);
    self->FBatchBoxRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  if (self->FBatchTablesRef == 0) {
    lua_createtable(L, int(kMaxBatchFields) + 1, 0);
    lua_createtable(L, kBatchRows, 0);
    lua_rawseti(L, -2, 1);
    self->FBatchTablesRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, self->FBatchTablesRef);
  for (; self->FBatchArrays < fields; ++self->FBatchArrays) {
    lua_createtable(L, kBatchRows, 0);
    lua_rawseti(L, -2, lua_Integer(self->FBatchArrays) + 2);
  }
  lua_pop(L, 1);
  if (self->FBatchFunctionRef > 0 && self->FBatchFunctionFields == fields) return 0;
  // The globals' names, to be looked up without making a string.
  lua_createtable(L, int(self->FBatchGlobals.size()), 0);
  for (size_t g = 0; g < self->FBatchGlobals.size(); ++g) {
    lua_pushlstring(L, self->FBatchGlobals[g].constData(), size_t(self->FBatchGlobals[g].size()));
    lua_rawseti(L, -2, lua_Integer(g) + 1);
  }
  if (self->FBatchGlobalsRef > 0) luaL_unref(L, LUA_REGISTRYINDEX, self->FBatchGlobalsRef);
  self->FBatchGlobalsRef = 0;
  self->FBatchGlobalsRef = luaL_ref(L, LUA_REGISTRYINDEX);
  // All before the filter's text on its first line: the text keeps its lines. The loop lists
  // the rows that show and counts them in box[1]; its row is the local FBatchRowLocal, after
  // the arguments, the count and the three of the numeric for.
  // Raised only once the text is gone: a Lua error leaves the function without its destructors.
  int loaded = LUA_OK;
  {
    QByteArray text = QByteArrayLiteral("return function(_kx_n, _kx_box, _kx_shown");
    for (size_t f = 1; f <= fields; ++f)
      text += QByteArray(", _kx_t%1, _kx_k%1, _kx_a%1").replace("%1", QByteArray::number(f));
    text += ") local _kx_c = 0 for _kx_i = 1, _kx_n do";
    for (size_t f = 1; f <= fields; ++f)
      text += QByteArray(" _kx_t%1[_kx_k%1] = _kx_a%1[_kx_i]").replace("%1", QByteArray::number(f));
    text += " " + self->FBatchHead + "if" + self->FBatchTail +
            "\nthen _kx_c = _kx_c + 1 _kx_shown[_kx_c] = _kx_i _kx_box[1] = _kx_c end end end";
    loaded = luaL_loadbufferx(L, text.constData(), size_t(text.size()), "=filter", "t");
  }
  if (loaded != LUA_OK) return lua_error(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, self->FSandboxRef);
  KxLua_setfunctionenvironment(L, -2, -1);
  lua_pop(L, 1);
  lua_call(L, 0, 1);
  size_t codeBytes = 0;
  lua_dump(
      L,
      [](lua_State*, const void*, size_t size, void* total) {
        *static_cast<size_t*>(total) += size;
        return 0;
      },
      &codeBytes, 1);
  if (codeBytes > kMaxBatchCodeBytes) return luaL_error(L, "too long for a batch");
  // Dropped first: luaL_ref may raise the memory error.
  if (self->FBatchFunctionRef > 0) luaL_unref(L, LUA_REGISTRYINDEX, self->FBatchFunctionRef);
  self->FBatchFunctionRef = 0;
  self->FBatchFunctionRef = luaL_ref(L, LUA_REGISTRYINDEX);
  self->FBatchFunctionFields = fields;
  self->FBatchRowLocal = 3 * int(fields) + 8;
  return 0;
}

// A loop that cannot be made (too many registers, "...", no memory) leaves the filter to the
// per-row way.
bool TLuaFilterState::PrepareBatch(lua_State* L, size_t fields) {
  if (FBatchFunctionRef > 0 && FBatchFunctionFields == fields && FBatchArrays >= fields) return true;
  lua_pushcfunction(L, &MakeBatchFunction);
  lua_pushinteger(L, lua_Integer(fields));
  if (lua_pcall(L, 1, 0, 0) == LUA_OK) return true;
  lua_pop(L, 1);
  FBatchHead.clear();
  FBatchTail.clear();
  return false;
}

// No count: Lua 5.3 then steps into the hook's accounting at every instruction. A batch's row
// needs none (see MakeBatchFunction); the hook sees the calls alone.
void TLuaFilterState::StartBatchLimits() {
  ClearLimitCounts();
  FBatchPhase = bpEntering;
  lua_sethook(FL, &CountHook, LUA_MASKCALL, 0);
}

// Every global the filter reads must be a source's or a proxy's table of the present layout,
// which SANDBOX holds for the pass or whose lookup it keeps: what such a table holds without a
// call is numbers, Booleans and tables of the same kinds. So a row of a batch makes strings only
// of the filter's literals and numbers. (SANDBOX's own values, as a string a filter stored, may
// be of any size.)
bool TLuaFilterState::BatchGlobalsAreLayoutTables(lua_State* L) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, FBatchGlobalsRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, FEnvironmentCacheRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, FSandboxRef);
  const int names = lua_gettop(L) - 2;
  bool layoutTables = true;
  for (lua_Integer g = 1; layoutTables && g <= lua_Integer(FBatchGlobals.size()); ++g) {
    lua_rawgeti(L, names, g);
    lua_pushvalue(L, -1);
    const bool cached = lua_rawget(L, names + 1) == LUA_TTABLE;
    lua_insert(L, -2);
    const int inSandbox = lua_rawget(L, names + 2);
    layoutTables = cached && (inSandbox == LUA_TNIL || lua_rawequal(L, -1, -2));
    lua_pop(L, 2);
  }
  lua_pop(L, 3);
  return layoutTables;
}

TLuaFilterState::TBatchRun TLuaFilterState::RunBatch(lua_State* L, ILuaFilterRows& rows, int maxRows) {
  const size_t fields = FFieldValues.PassFields();
  constexpr int kBatchStackRoom = 8;
  if (fields > kMaxBatchFields || !lua_checkstack(L, 4 * int(fields) + kBatchStackRoom) || !PrepareBatch(L, fields) ||
      !BatchGlobalsAreLayoutTables(L))
    return {};
  const int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, FBatchTablesRef);
  const int tables = lua_gettop(L);
  for (size_t f = 0; f < fields; ++f) lua_rawgeti(L, tables, lua_Integer(f) + 2);
  const int64_t first = rows.NextPosition();
  int count = 0;
  while (count < maxRows && rows.NextRowOfLayout()) {
    ++count;
    for (size_t f = 0; f < fields; ++f) {
      FFieldValues.PushPassValue(L, f);
      lua_rawseti(L, tables + 1 + int(f), count);
    }
  }
  if (count == 0) {
    lua_settop(L, top);
    return {};
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, FBatchBoxRef);
  const int box = lua_gettop(L);
  lua_pushinteger(L, 0);
  lua_rawseti(L, box, 1);
  lua_pushcfunction(L, &BatchErrorHandler);
  lua_rawgeti(L, LUA_REGISTRYINDEX, FBatchFunctionRef);
  lua_pushinteger(L, count);
  lua_pushvalue(L, box);
  lua_rawgeti(L, tables, 1);
  for (size_t f = 0; f < fields; ++f) {
    FFieldValues.PushPassSlot(L, f);
    lua_pushvalue(L, tables + 1 + int(f));
  }
  StartBatchLimits();
  const int status = lua_pcall(L, 3 + 3 * int(fields), 0, box + 1);
  const TBatchPhase phase = FBatchPhase;
  FBatchPhase = bpNone;
  // A ceiling ends the pass on any row.
  if (status != LUA_OK && CeilingHit(status)) lua_error(L);
  // The rows with results; a row that failed where the hook did not see it is met again by the
  // per-row way, as all after it.
  int done = count;
  const bool stopRowKnown = (phase == bpCalled || phase == bpFailed) && FBatchStopRow >= 1 && FBatchStopRow <= count;
  if (status != LUA_OK) done = stopRowKnown ? int(FBatchStopRow) - 1 : 0;
  lua_rawgeti(L, box, 1);
  const lua_Integer shownCount = lua_tointeger(L, -1);
  lua_rawgeti(L, tables, 1);
  lua_Integer listed = 0, nextShown = 0;
  for (int row = 1; row <= done; ++row) {
    if (nextShown < row && listed < shownCount) {
      lua_rawgeti(L, -1, ++listed);
      nextShown = lua_tointeger(L, -1);
      lua_pop(L, 1);
    }
    rows.RowResultAt(first + row - 1, nextShown == row);
  }
  lua_pop(L, 2);
  if (status == LUA_OK) {
    lua_settop(L, top);
    return {count, count == maxRows};
  }
  rows.Rewind(first + done);
  if (phase != bpFailed || !stopRowKnown) {
    lua_settop(L, top);
    return {done, false};
  }
  // The row that failed is the one NextRow made last, as on the per-row way; its error goes on.
  rows.NextRow();
  lua_error(L);
  return {};
}

TLuaCallResult TLuaFilterState::EvaluateFilterRows(ILuaFilterRows& rows) {
  if (FFilterRef <= 0) return {};
  lua_pushcfunction(FL, &FilterRows);
  lua_rawgeti(FL, LUA_REGISTRYINDEX, FFilterRef);
  lua_pushlightuserdata(FL, &rows);
  // Nothing but the filter runs until the call returned, and the filter of a call-free
  // expression sees no table's layout: the values it reads may sit where it reads them.
  FDirectReads = FFilterCallsNothing && FSandboxRef != 0;
  const TLuaCallResult result = ProtectedCall(2, 0);
  FDirectReads = false;
  FFieldValues.EndPass(FL);
  RemovePassNames();
  return result;
}

TLuaCallResult TLuaFilterState::EvaluateFilter() {
  if (FFilterRef <= 0) return {};
  lua_rawgeti(FL, LUA_REGISTRYINDEX, FFilterRef);
  TLuaCallResult result = ProtectedCall(0, 1);
  if (result.Ok) {
    result.Truthy = lua_toboolean(FL, -1) != 0;
    lua_pop(FL, 1);
  }
  return result;
}
