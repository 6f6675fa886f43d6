#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of a grid's Lua state: handles for 64-bit identities of program objects,
// texts both ways as UTF-8, errors without a position prefix, and the environment of a function.

#include <QString>

#include <cstdint>

struct lua_State;

// Identifies a kind of handle; the address of a static descriptor is the identity.
struct TKxLuaHandleType {
  const char* Name;
};

void KxLua_registerhandletype(lua_State* L, const TKxLuaHandleType* type);
// The same userdata for the same value while a script holds it.
void KxLua_pushhandle(lua_State* L, const TKxLuaHandleType* type, uint64_t value);
// 0 for anything but a live handle of that type.
uint64_t KxLua_tohandle(lua_State* L, const TKxLuaHandleType* type, int index);
// Handles scripts still hold then name nothing.
void KxLua_invalidatehandles(lua_State* L, const TKxLuaHandleType* type);

void KxLua_pushstring(lua_State* L, const QString& text);
// Invalid UTF-8 reads as U+FFFD; a value that is no string or number reads as "".
QString KxLua_tostring(lua_State* L, int index);
// Raise a Lua error; they leave by a long jump, so callers hold no object with a destructor.
[[noreturn]] void KxLua_error(lua_State* L, const char* message);
// The text KXID_READ_ONLY_KEY for a key that must not be assigned.
[[noreturn]] void KxLua_readonlyerror(lua_State* L, int keyIndex);
// The __newindex of every table scripts may read but not change.
int KxLua_readonlynewindex(lua_State* L);

// Sets the first upvalue (the global environment of a chunk) of the function at funcIndex to the
// table at envIndex; null on success, else the text of what is missing.
const char* KxLua_setfunctionenvironment(lua_State* L, int funcIndex, int envIndex);
