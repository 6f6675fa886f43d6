#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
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

// For the string functions a run of rows in one loop may call (TLuaFilterState's batches): while
// one runs, charges the work a call will do, counted before it does it; a call beyond
// TLuaFilterState::kBatchCallWork, or one that takes the run past kBatchWork, ends the run there
// instead, and its row goes the per-row way, where the call's own limits hold. Outside a run it
// does nothing: the call is counted as any other.
void ChargeLuaBatchCall(lua_State* L, int64_t instructions);
bool LuaBatchRunning(lua_State* L);
// Ends the running run of rows before its row's call runs, as a call the run does not let run.
[[noreturn]] void EndLuaBatchHere(lua_State* L);
