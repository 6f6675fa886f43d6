#pragma once
// The string functions whose C work grows beyond the size of their result (string.rep,
// string.find, string.match, string.gmatch and string.gsub), in forms that answer as Lua's own
// do but charge every step of their work to the call's instruction ceiling: a pattern that
// backtracks without end, or a repetition of nothing 2^60 times, ends like an endless loop.

struct lua_State;

// Replaces those entries of the opened string library, which the strings' metatable shares.
void InstallBoundedStringFunctions(lua_State* L);
