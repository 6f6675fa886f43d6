#pragma once
// The instruction ceiling of a call into a grid's Lua state also covers what the program's C
// functions do for scripts: they charge their work here, in units of one Lua instruction.

#include <cstdint>

struct lua_State;

// Adds the work to the running call's count; beyond the ceiling, past the call's deadline or on
// the user's stop request it raises the stop's Lua error, so callers keep no resource that only
// a C++ destructor would free.
void ChargeLuaWork(lua_State* L, int64_t instructions);

// Copying or scanning this many bytes costs about one Lua instruction.
constexpr int64_t kLuaBytesPerInstruction = 16;
