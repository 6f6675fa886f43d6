/*
 * Replaces functions of Lua's string library with forms that charge their work to the state's
 * budget. Searching, matching and replacing run on the program's own pattern matcher, which is
 * restarted for each start position; the simpler functions charge an estimate and then mostly hand
 * over to Lua's own. Those stock functions are read from the library before its entries are
 * overwritten, an order the installation depends on. Subjects and patterns are used as raw
 * pointers into Lua strings, so these strings must stay referenced while a match is going on.
 */
#include "buselements/lua/lua_bounded_strings.h"

#include "buselements/lua/lua_pattern_matcher.h"
#include "buselements/lua/lua_work_budget.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Lua errors leave these functions by a long jump, so nothing here owns a resource or an
// object with a destructor.

namespace {

// One of these bytes makes find treat its text as a pattern, unless the fourth argument asks for a
// plain search.
constexpr const char* kSpecials = "^$*+?.([%-";

// Turns a position counted from the end into one counted from the start: in a text of 5 bytes, -1
// gives 5, -5 gives 1, and -6 gives 0, just before the text. Zero and positive positions pass
// unchanged, even beyond the end, so callers limit the result themselves.
lua_Integer RelativePosition(lua_Integer position, size_t length) {
  if (position >= 0) return position;
  // Negated as unsigned, which stays defined for the smallest integer.
  if (0u - static_cast<size_t>(position) > length) return 0;
  return static_cast<lua_Integer>(length) + position + 1;
}

bool HasNoSpecials(const char* p, size_t length) {
  // strpbrk and strlen stop at a zero byte, so the pattern is searched piece by piece; the last
  // piece ends at the zero that Lua keeps after every string.
  size_t upto = 0;
  do {
    if (std::strpbrk(p + upto, kSpecials)) return false;
    upto += std::strlen(p + upto) + 1;  // a zero byte inside the pattern: look on after it
  } while (upto <= length);
  return true;
}

// A linear search whatever the texts: two-way matching needs no table and never backtracks.
const char* FindPlain(lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
  if (lp == 0) return s;
  if (lp > ls) return nullptr;
  const char* found = static_cast<const char*>(memmem(s, ls, p, lp));
  // Only the part looked at is charged: up to the end of the hit, or the whole text on a miss.
  const size_t scanned = found != nullptr ? static_cast<size_t>(found - s) + lp : ls;
  ChargeLuaWork(L, static_cast<int64_t>(scanned + lp) / kLuaBytesPerInstruction);
  return found;
}

int FindOrMatch(lua_State* L, bool find) {
  size_t ls = 0, lp = 0;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  const lua_Integer init = RelativePosition(luaL_optinteger(L, 3, 1), ls);
  lua_Integer start = init < 1 ? 1 : init;
  const bool plain = find && (lua_toboolean(L, 4) || HasNoSpecials(p, lp));
  // A pattern may backtrack far: it runs only where every step is counted.
  if (!plain && LuaBatchRunning(L)) EndLuaBatchHere(L);
  ChargeLuaBatchCall(L, static_cast<int64_t>(ls + lp) / kLuaBytesPerInstruction);
  // A start just past the end is still searched, because an empty text matches there: find("abc",
  // "", 4) gives 4 and 3. From 5 on the result is nil.
  if (start > static_cast<lua_Integer>(ls) + 1) {
    lua_pushnil(L);
    return 1;
  }
  if (plain) {
    if (const char* found = FindPlain(L, s + start - 1, ls - static_cast<size_t>(start) + 1, p, lp)) {
      // Offsets from 0 become positions from 1 with the end included: "ll" in "hello" lies at
      // offset 2, which gives 3 and 2 + 2 = 4.
      lua_pushinteger(L, static_cast<lua_Integer>(found - s) + 1);
      lua_pushinteger(L, static_cast<lua_Integer>(found - s + lp));
      return 2;
    }
  } else {
    TLuaPatternMatch ms;
    const char* s1 = s + start - 1;
    // The anchor is taken off before the matcher sees the pattern, and is honoured by trying a
    // single start.
    const bool anchor = *p == '^';
    if (anchor) {
      p++;
      lp--;
    }
    PreparePatternMatch(&ms, L, s, ls, p, lp);
    // Without an anchor, the last start tried is the end of the text itself, where a pattern such
    // as "$" can still match.
    do {
      RestartPatternMatch(&ms);
      if (const char* end = MatchPattern(&ms, s1, p)) {
        if (!find) return PushPatternCaptures(&ms, s1, end);
        lua_pushinteger(L, static_cast<lua_Integer>(s1 - s) + 1);
        lua_pushinteger(L, static_cast<lua_Integer>(end - s));
        return PushPatternCaptures(&ms, nullptr, nullptr) + 2;
      }
    } while (s1++ < ms.srcEnd && !anchor);
  }
  lua_pushnil(L);
  return 1;
}

int BoundedFind(lua_State* L) { return FindOrMatch(L, true); }
int BoundedMatch(lua_State* L) { return FindOrMatch(L, false); }

struct TGlobalMatch {
  const char* src;
  const char* p;
  // Where the previous match ended. An empty match at that point is refused, so gmatch("abc",
  // "%a*") gives "abc" once and then stops.
  const char* lastMatch;
  TLuaPatternMatch ms;
};

int NextGlobalMatch(lua_State* L) {
  auto* gm = static_cast<TGlobalMatch*>(lua_touserdata(L, lua_upvalueindex(3)));
  // The iterator may be called from another coroutine than the one that called gmatch, so the
  // state is renewed at each call.
  gm->ms.L = L;
  for (const char* src = gm->src; src <= gm->ms.srcEnd; src++) {
    RestartPatternMatch(&gm->ms);
    const char* end = MatchPattern(&gm->ms, src, gm->p);
    if (end != nullptr && end != gm->lastMatch) {
      // The next call goes on from the end of this match.
      gm->src = gm->lastMatch = end;
      return PushPatternCaptures(&gm->ms, src, end);
    }
  }
  return 0;
}

int BoundedGmatch(lua_State* L) {
  size_t ls = 0, lp = 0;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  // The subject and the pattern stay referenced as upvalues 1 and 2 while the state points into them.
  lua_settop(L, 2);
  // The matching state must outlive this call, so it is a userdata, kept alive as the iterator's
  // third upvalue.
  auto* gm = static_cast<TGlobalMatch*>(lua_newuserdata(L, sizeof(TGlobalMatch)));
  PreparePatternMatch(&gm->ms, L, s, ls, p, lp);
  gm->src = s;
  gm->p = p;
  gm->lastMatch = nullptr;
  lua_pushcclosure(L, NextGlobalMatch, 3);
  return 1;
}

void AddReplacementText(TLuaPatternMatch* ms, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = ms->L;
  size_t length = 0;
  const char* text = lua_tolstring(L, 3, &length);
  ChargeLuaWork(L, static_cast<int64_t>(length) / kLuaBytesPerInstruction);
  for (size_t i = 0; i < length; i++) {
    if (text[i] != kLuaPatternEscape) {
      luaL_addchar(b, text[i]);
      continue;
    }
    i++;  // the zero byte after the text when it ends in the escape
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      if (text[i] != kLuaPatternEscape) luaL_error(L, "invalid use of '%c' in replacement string", kLuaPatternEscape);
      luaL_addchar(b, text[i]);
    } else if (text[i] == '0') {
      luaL_addlstring(b, s, static_cast<size_t>(e - s));
    } else {
      // "%1" is capture 0. With the captures "hello" and "world", the replacement "%2 %1" adds
      // "world hello".
      PushPatternCapture(ms, text[i] - '1', s, e);
      // A position capture is a number, so it is turned into text first. The original below is
      // then removed, leaving just the text on top for the buffer.
      luaL_tolstring(L, -1, nullptr);
      lua_remove(L, -2);
      luaL_addvalue(b);
    }
  }
}

void AddReplacement(TLuaPatternMatch* ms, luaL_Buffer* b, const char* s, const char* e, int replacementType) {
  lua_State* L = ms->L;
  ChargeLuaWork(L, static_cast<int64_t>(e - s) / kLuaBytesPerInstruction);
  switch (replacementType) {
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int count = PushPatternCaptures(ms, s, e);
      lua_call(L, count, 1);
      break;
    }
    case LUA_TTABLE:
      PushPatternCapture(ms, 0, s, e);
      lua_gettable(L, 3);
      break;
    // A string or number writes itself into the buffer and leaves no value on the stack for the
    // steps below.
    default: AddReplacementText(ms, b, s, e); return;
  }
  // A result of nil or false keeps the matched text as it was.
  if (!lua_toboolean(L, -1)) {
    lua_pop(L, 1);
    lua_pushlstring(L, s, static_cast<size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(b);
}

int BoundedGsub(lua_State* L) {
  size_t srcLength = 0, lp = 0;
  const char* src = luaL_checklstring(L, 1, &srcLength);
  const char* p = luaL_checklstring(L, 2, &lp);
  const char* lastMatch = nullptr;
  const int replacementType = lua_type(L, 3);
  // The default never cuts the work short: a text of n bytes has at most n + 1 matches, one before
  // each byte and one at the end.
  const lua_Integer maxReplacements = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcLength) + 1);
  const bool anchor = *p == '^';
  lua_Integer count = 0;
  luaL_argcheck(L,
                replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING || replacementType == LUA_TFUNCTION ||
                    replacementType == LUA_TTABLE,
                3, "string/function/table expected");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  if (anchor) {
    p++;
    lp--;
  }
  TLuaPatternMatch ms;
  PreparePatternMatch(&ms, L, src, srcLength, p, lp);
  // Each round replaces a match, copies one byte or ends the loop. With "abc", an empty pattern
  // and "-", the first round adds "-", the second finds the same end again and copies "a", and so
  // on up to "-a-b-c-" with a count of 4.
  while (count < maxReplacements) {
    RestartPatternMatch(&ms);
    const char* end = MatchPattern(&ms, src, p);
    if (end != nullptr && end != lastMatch) {
      count++;
      AddReplacement(&ms, &b, src, end, replacementType);
      src = lastMatch = end;
    } else if (src < ms.srcEnd) {
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
  }
  // The rest after the last match is copied in one piece and charged like the other copies.
  ChargeLuaWork(L, static_cast<int64_t>(ms.srcEnd - src) / kLuaBytesPerInstruction);
  luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
  luaL_pushresult(&b);
  lua_pushinteger(L, count);
  return 2;
}

int BoundedRep(lua_State* L) {
  size_t length = 0, separatorLength = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const lua_Integer n = luaL_checkinteger(L, 2);
  const char* separator = luaL_optlstring(L, 3, "", &separatorLength);
  if (n <= 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  const size_t piece = length + separatorLength;
  // The first test catches a sum that wrapped round, the second a product beyond the limit. n is
  // at least 1 here, so the division is defined.
  if (piece < length || piece > static_cast<size_t>(PTRDIFF_MAX) / static_cast<size_t>(n))
    return luaL_error(L, "resulting string too large");
  // One separator fewer than copies: "ab" three times with "," takes 3 * 2 + 2 * 1 = 8 bytes.
  const size_t total = static_cast<size_t>(n) * length + static_cast<size_t>(n - 1) * separatorLength;
  // Nothing repeated any number of times is nothing, at once.
  if (total == 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  // Charged before anything is made, pieces as well as bytes.
  ChargeLuaWork(L, static_cast<int64_t>(total / kLuaBytesPerInstruction) + n / kLuaBytesPerInstruction);
  luaL_Buffer b;
  // Room for the whole result is taken at once, so the loop can write through the bare pointer.
  char* out = luaL_buffinitsize(L, &b, total);
  for (lua_Integer i = 0; i < n; i++) {
    std::memcpy(out, s, length);
    out += length;
    if (separatorLength > 0 && i + 1 < n) {
      std::memcpy(out, separator, separatorLength);
      out += separatorLength;
    }
  }
  luaL_pushresultsize(&b, total);
  return 1;
}

// Lua's own pure string functions, which the forms below run once they charged a run.
struct TStockStringFunctions {
  lua_CFunction Byte, Sub, Len, Format;
};

// Expects the string table on top of the stack and leaves it there.
lua_CFunction StockFunction(lua_State* L, const char* name) {
  lua_getfield(L, -1, name);
  const lua_CFunction function = lua_tocfunction(L, -1);
  lua_pop(L, 1);
  return function;
}

// Read from the first string library installed; every state has the same.
const TStockStringFunctions& Stock(lua_State* L = nullptr) {
  // Filled by the first call alone, which must bring a state with the string table on top; later
  // calls ignore the argument and may leave it null.
  static const TStockStringFunctions stock{StockFunction(L, "byte"), StockFunction(L, "sub"), StockFunction(L, "len"),
                                           StockFunction(L, "format")};
  return stock;
}

// The length of the string argument, or that of a number's text.
int64_t TextLength(lua_State* L, int index) {
  constexpr int64_t kLongestNumberText = 44;
  return lua_type(L, index) == LUA_TSTRING ? int64_t(lua_rawlen(L, index)) : kLongestNumberText;
}

// At most what string.format makes: the format's own text, and for each conversion its
// argument's text four times (%q's escapes) with the widest number or padding Lua writes.
int64_t FormatBytes(lua_State* L) {
  constexpr int64_t kWidestItem = 512;
  constexpr int kBytesPerQuotedByte = 4;
  if (lua_type(L, 1) != LUA_TSTRING) return TextLength(L, 1);
  size_t length = 0;
  const char* format = lua_tolstring(L, 1, &length);
  int64_t bytes = int64_t(length);
  int argument = 2;
  // For "%s=%d" with "abc" and 7 the sum is 5 for the format, 512 + 4 * 3 for the first conversion
  // and 512 for the second, 1041 in all. A doubled "%%" takes no argument and adds nothing.
  for (size_t at = 0; at < length; ++at) {
    if (format[at] != '%') continue;
    if (at + 1 < length && format[at + 1] == '%') {
      ++at;
      continue;
    }
    bytes += kWidestItem;
    if (lua_type(L, argument) == LUA_TSTRING) bytes += kBytesPerQuotedByte * int64_t(lua_rawlen(L, argument));
    ++argument;
  }
  return bytes;
}

// An optional integer argument as luaL_optinteger reads it; false for what it would refuse.
bool OptionalInteger(lua_State* L, int index, lua_Integer absent, lua_Integer& value) {
  if (lua_isnoneornil(L, index)) {
    value = absent;
    return true;
  }
  int isInteger = 0;
  value = lua_tointegerx(L, index, &isInteger);
  return isInteger != 0;
}

// string.byte as Lua's own, charged by the values it gives; arguments it would refuse go to it.
int BatchByte(lua_State* L) {
  size_t length = 0;
  const char* s = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &length) : nullptr;
  lua_Integer from = 1, to = 0;
  // Subjects that are no strings and positions that are no integers go to the stock function, so
  // conversions and error messages stay its own.
  if (s == nullptr || !OptionalInteger(L, 2, 1, from)) {
    ChargeLuaBatchCall(L, TextLength(L, 1));
    return Stock().Byte(L);
  }
  // Made absolute before it serves as the default end: byte("abc", -2) gives 2 for both ends,
  // hence the single value 98.
  from = RelativePosition(from, length);
  if (!OptionalInteger(L, 3, from, to)) {
    ChargeLuaBatchCall(L, TextLength(L, 1));
    return Stock().Byte(L);
  }
  to = std::min(RelativePosition(to, length), static_cast<lua_Integer>(length));
  // Raised to 1 only after it served as the default end. byte("abc", -9) has both ends at 0 and so
  // gives nothing; raising it earlier would have given the first byte.
  from = std::max<lua_Integer>(from, 1);
  if (from > to) {
    ChargeLuaBatchCall(L, 0);
    return 0;
  }
  // Keeps the count below within an int.
  if (to - from >= INT_MAX) return luaL_error(L, "string slice too long");
  const int count = static_cast<int>(to - from) + 1;
  ChargeLuaBatchCall(L, count);
  // A C function has LUA_MINSTACK slots beyond its arguments.
  if (count > LUA_MINSTACK) luaL_checkstack(L, count, "string slice too long");
  for (int i = 0; i < count; ++i) lua_pushinteger(L, static_cast<unsigned char>(s[from + i - 1]));
  return count;
}

int BatchSub(lua_State* L) {
  ChargeLuaBatchCall(L, TextLength(L, 1) / kLuaBytesPerInstruction);
  return Stock().Sub(L);
}

int BatchLen(lua_State* L) {
  ChargeLuaBatchCall(L, 0);
  return Stock().Len(L);
}

int BatchFormat(lua_State* L) {
  ChargeLuaBatchCall(L, FormatBytes(L) / kLuaBytesPerInstruction);
  return Stock().Format(L);
}

}  // namespace

// find belongs here although it takes patterns, because FindOrMatch calls EndLuaBatchHere before
// it runs one inside a batch.
bool IsBatchStringFunction(lua_CFunction function) {
  return function == &BatchByte || function == &BatchSub || function == &BatchLen || function == &BoundedFind ||
         function == &BatchFormat;
}

// The string library must already be open. Its table is changed in place, so method calls such as
// s:rep(3), which look in the same table, get the new functions too.
void InstallBoundedStringFunctions(lua_State* L) {
  static const luaL_Reg functions[] = {
      {"rep", BoundedRep},     {"find", BoundedFind}, {"match", BoundedMatch}, {"gmatch", BoundedGmatch},
      {"gsub", BoundedGsub},   {"byte", BatchByte},   {"sub", BatchSub},       {"len", BatchLen},
      {"format", BatchFormat}, {nullptr, nullptr},
  };
  lua_getglobal(L, LUA_STRLIBNAME);
  // Must come before luaL_setfuncs: read afterwards, the stock entries would be the replacements,
  // and BatchLen, for one, would call itself without end.
  Stock(L);
  luaL_setfuncs(L, functions, 0);
  lua_pop(L, 1);
}
