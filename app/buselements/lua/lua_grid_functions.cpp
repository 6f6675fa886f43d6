#include "buselements/lua/lua_grid_functions.h"

#include "buselements/lua/kx_lua.h"
#include "buselements/lua/lua_filter_state.h"
#include "buselements/lua/lua_grid_host.h"

#include <lua.hpp>

const TKxLuaHandleType kRowIdHandleType{"TRowId"};

namespace {

IKxLuaGridHost& LuaGridHostOf(lua_State* L) { return *LuaFilterStateOf(L)->Host(); }

int LuaWriteOutput(lua_State* L) {
  const int count = lua_gettop(L);
  lua_getglobal(L, "tostring");
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  for (int i = 1; i <= count; ++i) {
    lua_pushvalue(L, count + 1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    if (lua_type(L, -1) != LUA_TSTRING) KxLua_error(L, "\"tostring\" must return a string to \"print\"");
    luaL_addvalue(&buffer);
  }
  luaL_pushresult(&buffer);
  LuaGridHostOf(L).WriteOutput(KxLua_tostring(L, -1));
  return 0;
}

int LuaSetOutputFont(lua_State* L) {
  if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING)
    KxLua_error(L, "\"set_set_output_fontname\" takes 1 name as argument");
  LuaGridHostOf(L).SetOutputFont(KxLua_tostring(L, 1));
  return 0;
}

int LuaSetOutputBold(lua_State* L) {
  if (lua_gettop(L) != 1 || !lua_isboolean(L, 1)) KxLua_error(L, "\"set_output_bold\" takes 1 boolean as argument");
  LuaGridHostOf(L).SetOutputBold(lua_toboolean(L, 1) != 0);
  return 0;
}

int LuaSetOutputColor(lua_State* L) {
  if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TNUMBER)
    KxLua_error(L, "\"set_output_color\" takes 1 number as argument");
  int isInteger = 0;
  const lua_Integer value = lua_tointegerx(L, 1, &isInteger);
  LuaGridHostOf(L).SetOutputColor(isInteger ? static_cast<uint32_t>(value & 0xFFFFFF) : 0);
  return 0;
}

int LuaClearOutput(lua_State* L) {
  LuaGridHostOf(L).ClearOutput();
  return 0;
}

int LuaSetRowVisible(lua_State* L) {
  if (lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TUSERDATA)
    KxLua_error(L, "\"Lua_set_row_visible\" takes RowId and boolean number as argument");
  if (const TRowId row = KxLua_tohandle(L, &kRowIdHandleType, 1))
    LuaGridHostOf(L).SetRowVisible(row, lua_toboolean(L, 2) != 0);
  return 0;
}

int LuaRowPlace(lua_State* L, const char* error, bool (IKxLuaGridHost::*ask)(TRowId)) {
  if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TUSERDATA) KxLua_error(L, error);
  const TRowId row = KxLua_tohandle(L, &kRowIdHandleType, 1);
  lua_pushboolean(L, row != 0 && (LuaGridHostOf(L).*ask)(row));
  return 1;
}

int LuaRowIsFirst(lua_State* L) {
  return LuaRowPlace(L, "\"Lua_is_row_first\" takes RowId as argument", &IKxLuaGridHost::RowIsFirst);
}
int LuaRowIsLast(lua_State* L) {
  return LuaRowPlace(L, "\"Lua_is_row_last\" takes RowId as argument", &IKxLuaGridHost::RowIsLast);
}

bool IsLuaNilOr(lua_State* L, int index, int type) {
  const int actual = lua_type(L, index);
  return actual == LUA_TNONE || actual == LUA_TNIL || actual == type;
}

// An integer node argument, or nil; false for anything else.
bool SnippetsNodeArgument(lua_State* L, int index, int64_t& node) {
  node = 0;
  if (lua_isnoneornil(L, index)) return true;
  int isInteger = 0;
  node = lua_tointegerx(L, index, &isInteger);
  return lua_type(L, index) == LUA_TNUMBER && isInteger;
}

constexpr const char* kAddNodeError = "\"Lua_add_snippets_tree_node\" invalid arguments";

int LuaAddSnippetsTreeNode(lua_State* L) {
  const int count = lua_gettop(L);
  int64_t parent = 0;
  const int helpType = lua_type(L, 4);
  if (count < 2 || count > 5 || !SnippetsNodeArgument(L, 1, parent) || lua_type(L, 2) != LUA_TSTRING ||
      !IsLuaNilOr(L, 3, LUA_TSTRING) ||
      !(helpType == LUA_TNONE || helpType == LUA_TNIL || helpType == LUA_TSTRING || lua_isinteger(L, 4)) ||
      !IsLuaNilOr(L, 5, LUA_TSTRING))
    KxLua_error(L, kAddNodeError);
  IKxLuaGridHost& host = LuaGridHostOf(L);
  if (!host.HasSnippetsTree()) {
    lua_pushinteger(L, 0);
    return 1;
  }
  int64_t node = 0;
  {
    const QVariant help = helpType == LUA_TSTRING   ? QVariant(KxLua_tostring(L, 4))
                          : helpType == LUA_TNUMBER ? QVariant(static_cast<qlonglong>(lua_tointeger(L, 4)))
                                                    : QVariant();
    node = host.AddSnippetsTreeNode(parent, KxLua_tostring(L, 2), KxLua_tostring(L, 3), help, KxLua_tostring(L, 5));
  }
  if (node < 0) KxLua_error(L, kAddNodeError);
  lua_pushinteger(L, node);
  return 1;
}

int LuaFullExpandSnippetsTreeNode(lua_State* L) {
  constexpr const char* error = "\"fullexpand_snippets_tree_node\" takes 1 nil or number as argument";
  int64_t node = 0;
  if (lua_gettop(L) != 1 || !SnippetsNodeArgument(L, 1, node)) KxLua_error(L, error);
  IKxLuaGridHost& host = LuaGridHostOf(L);
  if (host.HasSnippetsTree() && !host.FullExpandSnippetsTreeNode(node)) KxLua_error(L, error);
  return 0;
}

}  // namespace

void RegisterLuaGridFunctions(lua_State* L) {
  static const luaL_Reg functions[] = {
      {"write_output", LuaWriteOutput},
      {"set_output_font", LuaSetOutputFont},
      {"set_output_bold", LuaSetOutputBold},
      {"set_output_color", LuaSetOutputColor},
      {"clear_output", LuaClearOutput},
      {"set_row_visible", LuaSetRowVisible},
      {"row_is_first", LuaRowIsFirst},
      {"row_is_last", LuaRowIsLast},
      {"add_snippets_tree_node", LuaAddSnippetsTreeNode},
      {"fullexpand_snippets_tree_node", LuaFullExpandSnippetsTreeNode},
  };
  for (const luaL_Reg& function : functions) lua_register(L, function.name, function.func);
  KxLua_registerhandletype(L, &kRowIdHandleType);
}
