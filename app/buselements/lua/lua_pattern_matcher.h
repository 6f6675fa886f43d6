#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Lua's string patterns, matched as the stock string library matches them, except that every
// step is charged to the running call's instruction ceiling: backtracking without end stops
// there like an endless loop.

#include <cstddef>
#include <cstdint>

struct lua_State;

constexpr char kLuaPatternEscape = '%';

// One match of one pattern over one subject; plain data, as Lua errors leave by a long jump.
struct TLuaPatternMatch {
  const char* srcInit;
  const char* srcEnd;
  const char* patternEnd;
  lua_State* L;
  int depth;
  int level;
  int64_t steps;
  struct {
    const char* init;
    ptrdiff_t len;
  } capture[32];  // as many as the stock library allows
};

// The subject and the pattern (without its anchor) stay alive while the match is used.
void PreparePatternMatch(TLuaPatternMatch* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp);
// Before each try at another position.
void RestartPatternMatch(TLuaPatternMatch* ms);
// The end of the match of pattern p at s, or null; raises Lua's errors for malformed patterns.
const char* MatchPattern(TLuaPatternMatch* ms, const char* s, const char* p);
// Capture i of the match s..e (the whole match for 0 without captures).
void PushPatternCapture(TLuaPatternMatch* ms, int i, const char* s, const char* e);
// With s null only the captures themselves; without captures the whole match. The count pushed.
int PushPatternCaptures(TLuaPatternMatch* ms, const char* s, const char* e);
