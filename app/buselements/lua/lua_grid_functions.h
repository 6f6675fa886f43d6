#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's functions that scripts call by global name, with the argument checks whose error
// texts scripts may rely on; they act through the state's grid host.

struct lua_State;

void RegisterLuaGridFunctions(lua_State* L);
