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

// A batch's calls charged it before they ran (ChargeLuaBatchCall).
void TLuaFilterState::Charge(lua_State* L, int64_t instructions) {
  if (FBatchPhase != bpNone) return;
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
  FBatchNames.clear();
  for (int* ref : {&FBatchFunctionRef, &FBatchNamesRef}) {
    if (*ref > 0) luaL_unref(FL, LUA_REGISTRYINDEX, *ref);
    *ref = 0;
  }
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
  // Whether it calls string methods (and so may meet runs, but reads its fields as any filter),
  // and reads fields otherwise than right after a global (and so may reach any function).
  bool methods = false, indexes = false;
  // Where FBatchTail's text begins in block.
  qsizetype tailFrom = -1;
  if (luaL_loadbufferx(FL, expression.constData(), static_cast<size_t>(expression.size()), "=filter", "t") == LUA_OK) {
    if (IsCallFreeLuaExpression(block.constData(), size_t(block.size()), &globals, &methods, &indexes))
      FBatchTail = QByteArrayLiteral(" ") + block;
  } else {
    lua_pop(FL, 1);
    if (luaL_loadbufferx(FL, block.constData(), static_cast<size_t>(block.size()), "=filter", "t") != LUA_OK) {
      QString error = KxLua_tostring(FL, -1);
      lua_pop(FL, 1);
      return error;
    }
    if (IsCallFreeLuaReturn(block.constData(), size_t(block.size()), &returnAt, &globals, &methods, &indexes)) {
      constexpr qsizetype kReturnLength = 6;
      tailFrom = qsizetype(returnAt) + kReturnLength;
      FBatchHead = block.left(qsizetype(returnAt));
      FBatchTail = block.mid(tailFrom);
    }
  }
  FFilterCallsNothing = !FBatchTail.isEmpty() && !methods;
  FBatchIndexesOtherwise = indexes;
  for (const TLuaNameSpan& name : globals)
    FBatchNames.push_back({block.mid(qsizetype(name.At), qsizetype(name.Size)),
                           block.mid(qsizetype(name.At + name.Size + 1), qsizetype(name.FieldSize)),
                           qsizetype(name.At) - tailFrom});
  FBatchFieldOf.assign(FBatchNames.size(), -1);
  FBatchFunctionFieldOf.assign(FBatchNames.size(), -1);
  // The loop's own names begin so; a text that holds them (even in a string) runs row by row.
  if (block.contains(kBatchNamePrefix)) {
    FBatchHead.clear();
    FBatchTail.clear();
  }
  if (!FBatchTail.isEmpty() && FBatchRecords.empty()) {
    FBatchRecordsNow.resize(kMaxBatchFields);
    FBatchRecords.resize(kMaxBatchFields * size_t(kBatchRows));
    FBatchShown.reserve(size_t(kBatchRows));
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
  const bool batches = outermost && self->FPassBatches;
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

TLuaCallResult TLuaFilterState::EvaluateFilterRows(ILuaFilterRows& rows) {
  if (FFilterRef <= 0) return {};
  lua_pushcfunction(FL, &FilterRows);
  lua_rawgeti(FL, LUA_REGISTRYINDEX, FFilterRef);
  lua_pushlightuserdata(FL, &rows);
  // Nothing but the filter runs until the call returned, and the filter of a call-free
  // expression sees no table's layout: the values it reads may sit where it reads them.
  FDirectReads = FFilterCallsNothing && FSandboxRef != 0;
  FPassBatches = !FBatchTail.isEmpty() && FSandboxRef != 0;
  const TLuaCallResult result = ProtectedCall(2, 0);
  FDirectReads = false;
  FPassBatches = false;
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
