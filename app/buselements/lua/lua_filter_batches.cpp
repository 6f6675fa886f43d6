#include "buselements/lua/lua_filter_state.h"

#include "buselements/lua/kx_lua.h"
#include "buselements/lua/lua_bounded_strings.h"
#include "buselements/lua/lua_work_budget.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

// The runs of rows of one layout that a filter meets in one loop in Lua (see EvaluateFilterRows).

namespace {

constexpr const char* kBatchRowName = "_kx_i";
// The frames a hook or a string function may lie above the loop: the function a row calls, the
// error handler, a metamethod that a string function calls.
constexpr int kDeepestBatchFrame = 4;

}  // namespace

// A batch's error handler, called where a row failed: the message stays as it is.
int TLuaFilterState::BatchErrorHandler(lua_State* L) {
  TLuaFilterState* self = LuaFilterStateOf(L);
  if (self->FBatchPhase == bpRunning) {
    self->FBatchStopRow = self->BatchRowOfCaller(L);
    self->FBatchPhase = bpEnded;
  }
  return 1;
}

int64_t TLuaFilterState::BatchRowOfCaller(lua_State* L) const {
  lua_Debug frame;
  for (int level = 1; level <= kDeepestBatchFrame && lua_getstack(L, level, &frame) != 0; ++level) {
    const char* name = lua_getlocal(L, &frame, FBatchRowLocal);
    if (name == nullptr) continue;
    const bool loop = std::strcmp(name, kBatchRowName) == 0;
    const lua_Integer row = lua_tointeger(L, -1);
    lua_pop(L, 1);
    if (loop) return row;
  }
  return 0;
}

void TLuaFilterState::EndBatchHere(lua_State* L) {
  FBatchStopRow = BatchRowOfCaller(L);
  FBatchPhase = bpEnded;
  lua_pushboolean(L, 0);
  lua_error(L);
  __builtin_unreachable();
}

// In a batch's loop the hook sees calls only: the loop's own start, the error handler (a row
// failed, it tells which), a pure string function, which runs and charges the batch
// (ChargeLuaBatchCall), or any other function a row would call (a getter, a metamethod), which
// ends the batch before that function runs. Either way the loop, a level or more up, is on the
// row it tells.
void TLuaFilterState::BatchHook(lua_State* L, lua_Debug* ar) {
  if (FBatchPhase == bpEntering) {
    FBatchPhase = bpRunning;
    return;
  }
  if (FBatchPhase != bpRunning) return;
  lua_getinfo(L, "f", ar);
  const lua_CFunction called = lua_tocfunction(L, -1);
  lua_pop(L, 1);
  if (!IsBatchStringFunction(called) && called != &BatchErrorHandler) EndBatchHere(L);
}

// Whether the strings' methods a filter may call are the pure string functions (or none), and
// nothing else of their metatable can call a function: the module's data_metatable is
// {__index = string}.
bool TLuaFilterState::StringMethodsArePure(lua_State* L) {
  const int top = lua_gettop(L);
  lua_pushliteral(L, "");
  bool pure = lua_getmetatable(L, -1) != 0;
  const int metatable = lua_gettop(L);
  lua_pushnil(L);
  while (pure && lua_next(L, metatable) != 0) {
    lua_pop(L, 1);
    pure = lua_type(L, -1) == LUA_TSTRING &&
           (std::strcmp(lua_tostring(L, -1), "__index") == 0 || std::strcmp(lua_tostring(L, -1), "__metatable") == 0);
  }
  lua_settop(L, metatable);
  pure = pure && lua_getfield(L, metatable, "__index") == LUA_TTABLE;
  for (const char* method : {"byte", "sub", "len", "find", "format"}) {
    if (!pure) break;
    const int type = lua_getfield(L, -1, method);
    pure = type == LUA_TNIL || IsBatchStringFunction(lua_tocfunction(L, -1));
    lua_pop(L, 1);
  }
  lua_settop(L, top);
  return pure;
}

// A batch that has run kStopPollNs leaves its rows to the per-row way, whose calls look at the
// deadline and the stop request as they run; it looks at the clock every kBatchClockCalls calls.
void TLuaFilterState::ChargeBatchCall(lua_State* L, int64_t instructions) {
  FBatchWork += instructions + 1;
  if (instructions > kBatchCallWork || FBatchWork > kBatchWork) EndBatchHere(L);
  if (++FBatchCalls % kBatchClockCalls == 0 && Clock() - FBatchStarted >= kStopPollNs) EndBatchHere(L);
}

void ChargeLuaBatchCall(lua_State* L, int64_t instructions) {
  TLuaFilterState* state = LuaFilterStateOf(L);
  if (state->FBatchPhase == TLuaFilterState::bpRunning) state->ChargeBatchCall(L, instructions);
}

bool LuaBatchRunning(lua_State* L) { return LuaFilterStateOf(L)->FBatchPhase == TLuaFilterState::bpRunning; }

void EndLuaBatchHere(lua_State* L) { LuaFilterStateOf(L)->EndBatchHere(L); }

// Argument: the number of fields. Makes the tables a batch of them needs, and the names the
// filter's text reads as globals and as their fields, to be looked up without making a string.
int TLuaFilterState::MakeBatchTables(lua_State* L) {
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
  if (self->FBatchNamesRef > 0) return 0;
  lua_createtable(L, 2 * int(self->FBatchNames.size()), 0);
  for (size_t n = 0; n < self->FBatchNames.size(); ++n) {
    const TBatchName& name = self->FBatchNames[n];
    lua_pushlstring(L, name.Global.constData(), size_t(name.Global.size()));
    lua_rawseti(L, -2, 2 * lua_Integer(n) + 1);
    if (name.Field.isEmpty())
      lua_pushboolean(L, 0);
    else
      lua_pushlstring(L, name.Field.constData(), size_t(name.Field.size()));
    lua_rawseti(L, -2, 2 * lua_Integer(n) + 2);
  }
  self->FBatchNamesRef = luaL_ref(L, LUA_REGISTRYINDEX);
  return 0;
}

// Argument: the number of fields. Makes the loop for the fields and the names ReadBatchLayout
// found.
//
// A row of the loop runs no loop, and calls nothing but the pure string functions (the hook
// ends the batch at any other call), so it runs each instruction of the loop's body at most
// once. The body's dump of at most kMaxBatchCodeBytes holds its instructions (4 bytes each) and
// literals: at most 256 instructions, so at most 128 concatenations. The strings a row has are
// the body's literals, numbers (at most 44 bytes each), the fields' bytes (at most a record's
// size, ReadBatchLayout) and what the string calls make, which the whole batch charges before
// they run: at most kBatchWork instructions, 1 MB. So a row makes or compares at most 128 times
// about 1 MB, under 9 million instructions' worth: it cannot reach the work ceiling (with the
// strings table growing, as on any row), and takes milliseconds against the deadline. A loop
// beyond it runs row by row.
int TLuaFilterState::MakeBatchFunction(lua_State* L) {
  TLuaFilterState* self = LuaFilterStateOf(L);
  const auto fields = size_t(lua_tointeger(L, 1));
  // All before the filter's text on its first line: the text keeps its lines. A global's field
  // that a field of the pass holds reads its array; a field a global is read for otherwise has
  // its value set in its table. The loop lists the rows that show and counts them in box[1]; its
  // row is the local FBatchRowLocal, after the arguments, the count and the three of the
  // numeric for.
  // Raised only once the text is gone: a Lua error leaves the function without its destructors.
  int loaded = LUA_OK;
  {
    QByteArray text = QByteArrayLiteral("return function(_kx_n, _kx_box, _kx_shown");
    for (size_t f = 1; f <= fields; ++f)
      text += QByteArray(", _kx_t%1, _kx_k%1, _kx_a%1").replace("%1", QByteArray::number(f));
    text += ") local _kx_c = 0 for _kx_i = 1, _kx_n do";
    for (size_t f = 0; f < fields; ++f)
      if (self->FBatchCopies[f])
        text += QByteArray(" _kx_t%1[_kx_k%1] = _kx_a%1[_kx_i]").replace("%1", QByteArray::number(f + 1));
    text += " " + self->FBatchHead + "if";
    qsizetype at = 0;
    for (size_t n = 0; n < self->FBatchNames.size(); ++n) {
      const TBatchName& name = self->FBatchNames[n];
      if (self->FBatchFieldOf[n] < 0) continue;
      text += self->FBatchTail.mid(at, name.TailAt - at);
      text += QByteArray("_kx_a%1[_kx_i]").replace("%1", QByteArray::number(self->FBatchFieldOf[n] + 1));
      at = name.TailAt + name.Global.size() + 1 + name.Field.size();
    }
    text +=
        self->FBatchTail.mid(at) + "\nthen _kx_c = _kx_c + 1 _kx_shown[_kx_c] = _kx_i _kx_box[1] = _kx_c end end end";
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
  // Of the same sizes: nothing is allocated.
  std::copy(self->FBatchFieldOf.begin(), self->FBatchFieldOf.end(), self->FBatchFunctionFieldOf.begin());
  self->FBatchFunctionCopies = self->FBatchCopies;
  self->FBatchRowLocal = 3 * int(fields) + 8;
  return 0;
}

// Calls the C function with the number of fields, protected; false: what it makes cannot be
// made (too many registers, "...", no memory), and the filter goes the per-row way.
bool TLuaFilterState::CallBatchMaker(lua_State* L, lua_CFunction maker, size_t fields) {
  lua_pushcfunction(L, maker);
  lua_pushinteger(L, lua_Integer(fields));
  if (lua_pcall(L, 1, 0, 0) == LUA_OK) return true;
  lua_pop(L, 1);
  FBatchHead.clear();
  FBatchTail.clear();
  return false;
}

bool TLuaFilterState::PrepareBatch(lua_State* L, size_t fields) {
  if (FBatchArrays < fields || FBatchNamesRef == 0) {
    if (!CallBatchMaker(L, &MakeBatchTables, fields)) return false;
  }
  if (!ReadBatchLayout(L, fields)) return false;
  if (FBatchFunctionRef > 0 && FBatchFunctionFields == fields && FBatchFunctionFieldOf == FBatchFieldOf &&
      FBatchFunctionCopies == FBatchCopies)
    return true;
  return CallBatchMaker(L, &MakeBatchFunction, fields);
}

// No count: Lua 5.3 then steps into the hook's accounting at every instruction. A batch's row
// needs none (see MakeBatchFunction); the hook sees the calls alone, and the string calls
// charge the batch. A loop that reads no table but its own arrays, no field or index of any value
// (by which a function could be reached), and whose strings' methods are pure, can call nothing
// else: it runs without a hook.
void TLuaFilterState::StartBatchLimits(bool hooked) {
  ClearLimitCounts();
  FBatchWork = 0;
  FBatchCalls = 0;
  FBatchStarted = Clock();
  FBatchPhase = hooked ? bpEntering : bpRunning;
  lua_sethook(FL, hooked ? &CountHook : nullptr, hooked ? LUA_MASKCALL : 0, 0);
}

// Every global the filter reads must be a source's or a proxy's table of the present layout,
// which SANDBOX holds for the pass or whose lookup it keeps: what such a table holds without a
// call is numbers, Booleans, byte strings of a record's fields and tables of the same kinds. So
// a row of a batch makes strings only of the filter's literals, numbers, those bytes and what
// its string calls make. (SANDBOX's own values, as a string a filter stored, may be of any
// size.)
//
// And which field of the pass each global's field (G.F) reads (FBatchFieldOf), and the fields
// whose tables a global is read for otherwise (FBatchCopies): a read of another field of G's
// table calls its lookup and so ends the batch.
bool TLuaFilterState::ReadBatchLayout(lua_State* L, size_t fields) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, FBatchNamesRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, FEnvironmentCacheRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, FSandboxRef);
  const int names = lua_gettop(L) - 2;
  std::fill(FBatchCopies.begin(), FBatchCopies.end(), false);
  bool layoutTables = true;
  for (size_t n = 0; layoutTables && n < FBatchNames.size(); ++n) {
    lua_rawgeti(L, names, 2 * lua_Integer(n) + 1);
    lua_pushvalue(L, -1);
    const bool cached = lua_rawget(L, names + 1) == LUA_TTABLE;
    lua_insert(L, -2);
    const int inSandbox = lua_rawget(L, names + 2);
    layoutTables = cached && (inSandbox == LUA_TNIL || lua_rawequal(L, -1, -2));
    lua_pop(L, 1);
    const int table = lua_gettop(L);
    FBatchFieldOf[n] = -1;
    if (layoutTables && !FBatchNames[n].Field.isEmpty()) {
      lua_rawgeti(L, names, 2 * lua_Integer(n) + 2);
      for (size_t f = 0; f < fields && FBatchFieldOf[n] < 0; ++f)
        if (FFieldValues.PassFieldReads(L, f, table, -1)) FBatchFieldOf[n] = int(f);
      lua_pop(L, 1);
    } else if (layoutTables) {
      for (size_t f = 0; f < fields; ++f)
        if (FFieldValues.PassFieldReads(L, f, table, 0)) FBatchCopies[f] = true;
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 3);
  return layoutTables;
}

// Arguments: the state, the rows and the number of them, as light user data and an integer.
// Fills the value arrays of the batch's fields, one field after the other, from the records the
// rows hold where the fields' objects read now; a string may raise the memory error.
int TLuaFilterState::FillBatchArrays(lua_State* L) {
  auto* self = static_cast<TLuaFilterState*>(lua_touserdata(L, 1));
  const auto count = int(lua_tointeger(L, 2));
  const size_t fields = self->FFieldValues.PassFields();
  if (self->FFieldValues.PassMakesStrings()) {
    lua_pushliteral(L, "");
    KxLua_setbytesmetatable(L, -1);
    lua_pop(L, 1);
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, self->FBatchTablesRef);
  for (size_t f = 0; f < fields; ++f) {
    lua_rawgeti(L, -1, lua_Integer(f) + 2);
    self->FFieldValues.FillPassArray(L, f, self->FBatchRecords.data() + f * size_t(kBatchRows), count, -1);
    lua_pop(L, 1);
  }
  return 0;
}

// What a batch's strings held in its arrays goes, so that the rows it leaves to the per-row way
// meet the memory ceiling as they would have without it.
void TLuaFilterState::DropBatchStrings(lua_State* L, int count) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, FBatchTablesRef);
  for (size_t f = 0; f < FFieldValues.PassFields(); ++f) {
    if (!FFieldValues.PassFieldMakesStrings(f)) continue;
    lua_rawgeti(L, -1, lua_Integer(f) + 2);
    for (int row = 1; row <= count; ++row) {
      lua_pushboolean(L, 0);
      lua_rawseti(L, -2, row);
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  lua_gc(L, LUA_GCCOLLECT, 0);
}

TLuaFilterState::TBatchRun TLuaFilterState::RunBatch(lua_State* L, ILuaFilterRows& rows, int maxRows) {
  const size_t fields = FFieldValues.PassFields();
  constexpr int kBatchStackRoom = 8;
  if (fields > kMaxBatchFields || !lua_checkstack(L, 3 * int(fields) + kBatchStackRoom) || !PrepareBatch(L, fields))
    return {};
  for (size_t f = 0; f < fields; ++f) FBatchRecordsNow[f] = FFieldValues.PassRecord(f);
  const int64_t first = rows.NextPosition();
  const int count = rows.NextRowsOfLayout(FBatchRecordsNow.data(), fields, maxRows, FBatchRecords.data());
  if (count == 0) return {};
  const int top = lua_gettop(L);
  lua_pushcfunction(L, &FillBatchArrays);
  lua_pushlightuserdata(L, this);
  lua_pushinteger(L, count);
  if (lua_pcall(L, 2, 0, 0) != LUA_OK) {
    lua_settop(L, top);
    DropBatchStrings(L, count);
    rows.Rewind(first);
    return {};
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, FBatchTablesRef);
  const int tables = lua_gettop(L);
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
    lua_rawgeti(L, tables, lua_Integer(f) + 2);
  }
  StartBatchLimits(FBatchIndexesOtherwise ||
                   std::find(FBatchFieldOf.begin(), FBatchFieldOf.end(), -1) != FBatchFieldOf.end() ||
                   !StringMethodsArePure(L));
  const int status = lua_pcall(L, 3 + 3 * int(fields), 0, box + 1);
  const TBatchPhase phase = FBatchPhase;
  FBatchPhase = bpNone;
  // Memory a row alone would not have needed, perhaps: the rows go the per-row way, which meets
  // the memory ceiling if a row does. (No other ceiling is counted in a batch.)
  if (status != LUA_OK && CeilingHit(status)) {
    lua_settop(L, top);
    DropBatchStrings(L, count);
    rows.Rewind(first);
    return {};
  }
  // The rows with results; a row that ended the batch where it cannot be told is met again by
  // the per-row way, as all after it.
  int done = count;
  const bool stopRowKnown = phase == bpEnded && FBatchStopRow >= 1 && FBatchStopRow <= count;
  if (status != LUA_OK) done = stopRowKnown ? int(FBatchStopRow) - 1 : 0;
  lua_rawgeti(L, box, 1);
  const lua_Integer shownCount = lua_tointeger(L, -1);
  lua_rawgeti(L, tables, 1);
  FBatchShown.clear();
  for (lua_Integer listed = 1; listed <= shownCount; ++listed) {
    lua_rawgeti(L, -1, listed);
    const lua_Integer row = lua_tointeger(L, -1);
    lua_pop(L, 1);
    if (row > done) break;
    FBatchShown.push_back(int(row) - 1);
  }
  lua_pop(L, 2);
  rows.RowResultsAt(first, done, FBatchShown);
  FRowsMetInBatches += done;
  if (status == LUA_OK) {
    lua_settop(L, top);
    return {count, count == maxRows};
  }
  // The rest, the row that ended the batch first, go the per-row way, which gives a failing
  // row its message as the filter's own text does.
  rows.Rewind(first + done);
  lua_settop(L, top);
  return {done, false};
}
