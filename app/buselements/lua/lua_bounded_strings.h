#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The string functions whose C work grows beyond the size of their result (string.rep,
// string.find, string.match, string.gmatch and string.gsub), in forms that answer as Lua's own
// do but charge every step of their work to the call's instruction ceiling: a pattern that
// backtracks without end, or a repetition of nothing 2^60 times, ends like an endless loop.
//
// And the pure ones that a run of rows in one loop may call (string.byte, string.sub,
// string.len, string.find with a plain pattern and string.format): in a run they charge what
// they will make or scan before they do it (ChargeLuaBatchCall), so that a call that would do
// much leaves its row to the per-row way; find with a pattern ends the run. Outside a run they
// are Lua's own.

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

// Replaces those entries of the opened string library, which the strings' metatable shares.
void InstallBoundedStringFunctions(lua_State* L);
// Whether a run of rows lets the function run.
bool IsBatchStringFunction(lua_CFunction function);
