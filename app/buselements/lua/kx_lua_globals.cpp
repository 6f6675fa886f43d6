#include "buselements/lua/kx_lua_globals.h"

#include "buselements/lua/kx_lua.h"
#include "buselements/lua/lua_text_conversion.h"
#include "core/resources/kx_strings.h"

#include <lua.hpp>

#include <cstring>

namespace {

struct TKxStrKey {
  const char* Key;
  uint32_t TextID;
};

constexpr TKxStrKey kKxStrKeys[] = {
    {"KXID_VARIABELS", 1050193},           {"KXID_EXPRESSIONS", 1050194}, {"KXID_RELATIONALOPERATORS", 1050195},
    {"KXID_LOGICALOPERATORS", 1050196},    {"KXID_ARITHMETICOPERATORS", 1050197},
    {"KXID_BITWISEOPERATORS", 1050198},    {"KXID_CONCATENATION", 1050199}, {"KXID_STATEMENTS", 1050200},
    {"KXID_LIBRARIES", 1050201},
};

int KxStrIndex(lua_State* L) {
  if (const char* key = lua_tostring(L, 2)) {
    for (const TKxStrKey& entry : kKxStrKeys)
      if (std::strcmp(entry.Key, key) == 0) {
        KxLua_pushstring(L, UIString(entry.TextID));
        return 1;
      }
  }
  lua_pushvalue(L, 2);
  lua_tostring(L, -1);
  return 1;
}

int HelpIDsIndex(lua_State* L) {
  const char* key = lua_tostring(L, 2);
  lua_pushinteger(L, key != nullptr && std::strcmp(key, "IDH_SINKDATAGRID") == 0 ? 653 : 0);
  return 1;
}

void SetReadOnlyLookupTable(lua_State* L, const char* name, lua_CFunction index) {
  lua_newtable(L);
  lua_createtable(L, 0, 3);
  lua_pushcfunction(L, index);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, KxLua_readonlynewindex);
  lua_setfield(L, -2, "__newindex");
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  lua_setmetatable(L, -2);
  lua_setglobal(L, name);
}

int Bin32ToNumber(lua_State* L) {
  if (lua_gettop(L) != 1) return lua_pushnil(L), 1;
  const auto bits = static_cast<uint32_t>(lua_tointegerx(L, 1, nullptr));
  float value;
  std::memcpy(&value, &bits, sizeof value);
  lua_pushnumber(L, value);
  return 1;
}

int Bin64ToNumber(lua_State* L) {
  if (lua_gettop(L) != 1) return lua_pushnil(L), 1;
  const auto bits = static_cast<uint64_t>(lua_tointegerx(L, 1, nullptr));
  double value;
  std::memcpy(&value, &bits, sizeof value);
  lua_pushnumber(L, value);
  return 1;
}

int PushConvertedBytes(lua_State* L) {
  const auto* bytes = static_cast<const QByteArray*>(lua_touserdata(L, 1));
  lua_pushlstring(L, bytes->constData(), static_cast<size_t>(bytes->size()));
  return 1;
}

int LuaBytesToUtf8(lua_State* L) {
  if (lua_gettop(L) == 0 || lua_type(L, 1) != LUA_TSTRING) return lua_pushliteral(L, ""), 1;
  size_t length = 0;
  const char* bytes = lua_tolstring(L, 1, &length);
  const lua_Integer flags = lua_type(L, 2) == LUA_TNUMBER ? lua_tointegerx(L, 2, nullptr) : 0;
  const lua_Integer codePage = lua_isnone(L, 3) ? 1252 : lua_type(L, 3) == LUA_TNUMBER ? lua_tointegerx(L, 3, nullptr) : 0;
  // The result is copied into Lua in a protected call, so that a result beyond the state's
  // ceiling raises the memory error only once the program's copies are gone.
  int status = LUA_OK;
  {
    const QByteArray utf8 =
        TreatControlCharacters(DecodeCodePage(QByteArray(bytes, static_cast<qsizetype>(length)), codePage), flags).toUtf8();
    lua_pushcfunction(L, PushConvertedBytes);
    lua_pushlightuserdata(L, const_cast<QByteArray*>(&utf8));
    status = lua_pcall(L, 1, 1, 0);
  }
  if (status != LUA_OK) lua_error(L);
  return 1;
}

}  // namespace

void OpenKxLuaGlobals(lua_State* L) {
  SetReadOnlyLookupTable(L, "KXStr", KxStrIndex);
  SetReadOnlyLookupTable(L, "HelpIDs", HelpIDsIndex);
  lua_register(L, "bin32_to_number", Bin32ToNumber);
  lua_register(L, "bin64_to_number", Bin64ToNumber);
  lua_register(L, "bytes_to_utf8", LuaBytesToUtf8);
}
