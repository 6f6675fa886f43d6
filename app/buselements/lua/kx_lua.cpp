/*
 * Gives a Lua state 64-bit handles to program objects, carried in plain userdata, along with
 * helpers for texts, errors and function environments. Two private registry tables hold the shared
 * state: the handle types registered so far, and a weak cache from value to userdata. A type must
 * be registered before its handles can be read back, since KxLua_tohandle refuses unknown types.
 * Invalidation zeroes the handles it finds in the cache, and 0 is also what reading a wrong value
 * gives.
 */
#include "buselements/lua/kx_lua.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <lua.hpp>

namespace {

struct TKxLuaHandle {
  const TKxLuaHandleType* Type;
  uint64_t Value;
};
static_assert(sizeof(TKxLuaHandle) == 16);

// Private registry keys: the addresses of these objects.
const char kHandleTypesKey = 0;
// Two distinct objects give two distinct keys; the zero they hold is never read.
const char kHandleCacheKey = 0;

// Pushes the registry table under key, creating it (weak in its values when asked) on first use.
void PushKxLuaRegistryTable(lua_State* L, const char* key, bool weakValues) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, key) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_newtable(L);
  if (weakValues) {
    lua_createtable(L, 0, 2);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
  }
  // lua_rawsetp pops one copy; the other stays on the stack for the caller, as after the early
  // return.
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, key);
}

bool IsRegisteredHandleType(lua_State* L, const TKxLuaHandleType* type) {
  PushKxLuaRegistryTable(L, &kHandleTypesKey, false);
  const bool known = lua_rawgetp(L, -1, type) == LUA_TBOOLEAN;
  lua_pop(L, 2);
  return known;
}

}  // namespace

void KxLua_registerhandletype(lua_State* L, const TKxLuaHandleType* type) {
  PushKxLuaRegistryTable(L, &kHandleTypesKey, false);
  lua_pushboolean(L, 1);
  lua_rawsetp(L, -2, type);
  lua_pop(L, 1);
}

void KxLua_pushhandle(lua_State* L, const TKxLuaHandleType* type, uint64_t value) {
  PushKxLuaRegistryTable(L, &kHandleCacheKey, true);
  // Values from 2^63 up become negative keys, still one key per value.
  const auto key = static_cast<lua_Integer>(value);
  if (lua_rawgeti(L, -1, key) == LUA_TUSERDATA) {
    auto* handle = static_cast<TKxLuaHandle*>(lua_touserdata(L, -1));
    // The slot is keyed by value alone, so the type is compared too before the userdata is reused.
    if (handle->Type == type && handle->Value == value) {
      lua_remove(L, -2);
      return;
    }
  }
  lua_pop(L, 1);
  auto* handle = static_cast<TKxLuaHandle*>(lua_newuserdata(L, sizeof(TKxLuaHandle)));
  *handle = {type, value};
  lua_pushvalue(L, -1);
  lua_rawseti(L, -3, key);
  lua_remove(L, -2);
}

uint64_t KxLua_tohandle(lua_State* L, const TKxLuaHandleType* type, int index) {
  // Both tests come before the cast: the Type field may be read only in a block of a handle's
  // size.
  if (lua_type(L, index) != LUA_TUSERDATA || lua_rawlen(L, index) != sizeof(TKxLuaHandle)) return 0;
  const auto* handle = static_cast<const TKxLuaHandle*>(lua_touserdata(L, index));
  if (handle->Type != type || !IsRegisteredHandleType(L, type)) return 0;
  return handle->Value;
}

void KxLua_invalidatehandles(lua_State* L, const TKxLuaHandleType* type) {
  // A full collection first drops the cache entries of handles that nothing holds any more.
  lua_gc(L, LUA_GCCOLLECT, 0);
  PushKxLuaRegistryTable(L, &kHandleCacheKey, true);
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    auto* handle = static_cast<TKxLuaHandle*>(lua_touserdata(L, -1));
    // The key must stay on top for lua_next. The pointer remains good after the pop because
    // nothing in the loop allocates, so no collection runs.
    lua_pop(L, 1);
    if (handle != nullptr && handle->Type == type) {
      handle->Value = 0;
      // Assigning nil to a present field during traversal is allowed.
      lua_pushvalue(L, -1);
      lua_pushnil(L);
      lua_rawset(L, -4);
    }
  }
  lua_pop(L, 1);
}

void KxLua_pushstring(lua_State* L, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  lua_pushlstring(L, utf8.constData(), static_cast<size_t>(utf8.size()));
}

QString KxLua_tostring(lua_State* L, int index) {
  const int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) return {};
  size_t length = 0;
  // A number is converted on a copy so that a key under traversal stays a number.
  lua_pushvalue(L, index);
  // The bytes belong to the copy on the stack, so they are decoded before it is popped.
  const char* bytes = lua_tolstring(L, -1, &length);
  QString text = QString::fromUtf8(bytes, static_cast<qsizetype>(length));
  lua_pop(L, 1);
  return text;
}

void KxLua_error(lua_State* L, const char* message) {
  lua_pushstring(L, message);
  lua_error(L);
  __builtin_unreachable();
}

void KxLua_readonlyerror(lua_State* L, int keyIndex) {
  {
    // The text lives in an inner block so that its destructor runs before lua_error jumps away.
    QString text = UIString(KXID_READ_ONLY_KEY);
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0) text.replace(at, 2, KxLua_tostring(L, keyIndex));
    KxLua_pushstring(L, text);
  }
  lua_error(L);
  __builtin_unreachable();
}

const char* KxLua_setfunctionenvironment(lua_State* L, int funcIndex, int envIndex) {
  // Made absolute first, as the push below would shift indexes counted from the top.
  funcIndex = lua_absindex(L, funcIndex);
  envIndex = lua_absindex(L, envIndex);
  if (lua_type(L, funcIndex) != LUA_TFUNCTION) return "KxLua_setfunctionenvironment, function not found";
  if (lua_type(L, envIndex) != LUA_TTABLE) return "KxLua_setfunctionenvironment, environment not found";
  lua_pushvalue(L, envIndex);
  // On success the call pops the table itself; when the function has no first upvalue the table is
  // still there and is popped here.
  if (lua_setupvalue(L, funcIndex, 1) == nullptr) lua_pop(L, 1);
  return nullptr;
}

int KxLua_readonlynewindex(lua_State* L) { KxLua_readonlyerror(L, 2); }
