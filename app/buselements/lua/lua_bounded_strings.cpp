#include "buselements/lua/lua_bounded_strings.h"

#include "buselements/lua/lua_work_budget.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Lua errors leave these functions by a long jump, so nothing here owns a resource or an
// object with a destructor; every string they read is a Lua string, which ends in a zero byte.

namespace {

constexpr int kMaxCaptures = 32;  // as many as the stock library allows
constexpr int kMaxMatchDepth = 200;
constexpr ptrdiff_t kCaptureUnfinished = -1, kCapturePosition = -2;
constexpr char kEscape = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
// Steps are charged in batches; the ceiling is far larger than one batch.
constexpr int64_t kStepsPerCharge = 1024;

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

struct TMatchState {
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
  } capture[kMaxCaptures];
};

void Step(TMatchState* ms) {
  if (++ms->steps < kStepsPerCharge) return;
  ms->steps = 0;
  ChargeLuaWork(ms->L, kStepsPerCharge);
}

void Prepare(TMatchState* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
  ms->L = L;
  ms->srcInit = s;
  ms->srcEnd = s + ls;
  ms->patternEnd = p + lp;
  ms->steps = 0;
}

void Restart(TMatchState* ms) {
  ms->level = 0;
  ms->depth = kMaxMatchDepth;
}

int CheckCapture(TMatchState* ms, int l) {
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == kCaptureUnfinished)
    return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
  return l;
}

int CaptureToClose(TMatchState* ms) {
  for (int level = ms->level - 1; level >= 0; level--)
    if (ms->capture[level].len == kCaptureUnfinished) return level;
  return luaL_error(ms->L, "invalid pattern capture");
}

const char* ClassEnd(TMatchState* ms, const char* p) {
  switch (*p++) {
    case kEscape:
      if (p == ms->patternEnd) luaL_error(ms->L, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      do {
        if (p == ms->patternEnd) luaL_error(ms->L, "malformed pattern (missing ']')");
        if (*(p++) == kEscape && p < ms->patternEnd) p++;
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

bool MatchClass(int c, int cl) {
  bool result;
  switch (std::tolower(cl)) {
    case 'a': result = std::isalpha(c); break;
    case 'c': result = std::iscntrl(c); break;
    case 'd': result = std::isdigit(c); break;
    case 'g': result = std::isgraph(c); break;
    case 'l': result = std::islower(c); break;
    case 'p': result = std::ispunct(c); break;
    case 's': result = std::isspace(c); break;
    case 'u': result = std::isupper(c); break;
    case 'w': result = std::isalnum(c); break;
    case 'x': result = std::isxdigit(c); break;
    case 'z': result = c == 0; break;  // still understood in old filters
    default: return cl == c;
  }
  return std::isupper(cl) ? !result : result;
}

// p is the '[' of the set and end its ']'.
bool MatchBracketClass(int c, const char* p, const char* end) {
  bool matches = true;
  if (*(p + 1) == '^') {
    matches = false;
    p++;
  }
  while (++p < end) {
    if (*p == kEscape) {
      p++;
      if (MatchClass(c, Byte(*p))) return matches;
    } else if (*(p + 1) == '-' && p + 2 < end) {
      p += 2;
      if (Byte(*(p - 2)) <= c && c <= Byte(*p)) return matches;
    } else if (Byte(*p) == c) {
      return matches;
    }
  }
  return !matches;
}

bool SingleMatch(TMatchState* ms, const char* s, const char* p, const char* ep) {
  if (s >= ms->srcEnd) return false;
  const int c = Byte(*s);
  switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Byte(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return Byte(*p) == c;
  }
}

const char* Match(TMatchState* ms, const char* s, const char* p);

const char* MatchBalance(TMatchState* ms, const char* s, const char* p) {
  if (p >= ms->patternEnd - 1) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
  if (s >= ms->srcEnd || *s != *p) return nullptr;
  const char open = *p, close = *(p + 1);
  int depth = 1;
  while (++s < ms->srcEnd) {
    Step(ms);
    if (*s == close) {
      if (--depth == 0) return s + 1;
    } else if (*s == open) {
      depth++;
    }
  }
  return nullptr;
}

const char* MaxExpand(TMatchState* ms, const char* s, const char* p, const char* ep) {
  ptrdiff_t i = 0;
  while (SingleMatch(ms, s + i, p, ep)) {
    Step(ms);
    i++;
  }
  for (; i >= 0; i--)
    if (const char* result = Match(ms, s + i, ep + 1)) return result;
  return nullptr;
}

const char* MinExpand(TMatchState* ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    if (const char* result = Match(ms, s, ep + 1)) return result;
    if (!SingleMatch(ms, s, p, ep)) return nullptr;
    s++;
  }
}

const char* StartCapture(TMatchState* ms, const char* s, const char* p, ptrdiff_t what) {
  const int level = ms->level;
  if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
  ms->capture[level].init = s;
  ms->capture[level].len = what;
  ms->level = level + 1;
  const char* result = Match(ms, s, p);
  if (result == nullptr) ms->level--;
  return result;
}

const char* EndCapture(TMatchState* ms, const char* s, const char* p) {
  const int l = CaptureToClose(ms);
  ms->capture[l].len = s - ms->capture[l].init;
  const char* result = Match(ms, s, p);
  if (result == nullptr) ms->capture[l].len = kCaptureUnfinished;
  return result;
}

const char* MatchCapture(TMatchState* ms, const char* s, int l) {
  l = CheckCapture(ms, l);
  const size_t len = static_cast<size_t>(ms->capture[l].len);
  ChargeLuaWork(ms->L, static_cast<int64_t>(len) / kLuaBytesPerInstruction);
  if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0) return s + len;
  return nullptr;
}

// The end of the match of pattern p at s, or null. Every call is one step of the work.
const char* Match(TMatchState* ms, const char* s, const char* p) {
  if (ms->depth-- == 0) luaL_error(ms->L, "pattern too complex");
  Step(ms);
  for (;;) {
    if (p == ms->patternEnd) break;
    if (*p == '(') {
      s = *(p + 1) == ')' ? StartCapture(ms, s, p + 2, kCapturePosition) : StartCapture(ms, s, p + 1, kCaptureUnfinished);
      break;
    }
    if (*p == ')') {
      s = EndCapture(ms, s, p + 1);
      break;
    }
    if (*p == '$' && p + 1 == ms->patternEnd) {
      if (s != ms->srcEnd) s = nullptr;
      break;
    }
    if (*p == kEscape && *(p + 1) == 'b') {
      s = MatchBalance(ms, s, p + 2);
      if (s == nullptr) break;
      p += 4;
      continue;
    }
    if (*p == kEscape && *(p + 1) == 'f') {
      p += 2;
      if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
      const char* ep = ClassEnd(ms, p);
      const char previous = s == ms->srcInit ? '\0' : *(s - 1);
      const char current = s < ms->srcEnd ? *s : '\0';
      if (!MatchBracketClass(Byte(previous), p, ep - 1) && MatchBracketClass(Byte(current), p, ep - 1)) {
        p = ep;
        continue;
      }
      s = nullptr;
      break;
    }
    if (*p == kEscape && std::isdigit(Byte(*(p + 1)))) {
      s = MatchCapture(ms, s, Byte(*(p + 1)));
      if (s == nullptr) break;
      p += 2;
      continue;
    }
    const char* ep = ClassEnd(ms, p);
    if (!SingleMatch(ms, s, p, ep)) {
      if (*ep == '*' || *ep == '?' || *ep == '-') {
        p = ep + 1;
        continue;
      }
      s = nullptr;
      break;
    }
    if (*ep == '?') {
      if (const char* result = Match(ms, s + 1, ep + 1)) {
        s = result;
        break;
      }
      p = ep + 1;
      continue;
    }
    if (*ep == '+') {
      s = MaxExpand(ms, s + 1, p, ep);
      break;
    }
    if (*ep == '*') {
      s = MaxExpand(ms, s, p, ep);
      break;
    }
    if (*ep == '-') {
      s = MinExpand(ms, s, p, ep);
      break;
    }
    s++;
    p = ep;
    Step(ms);
  }
  ms->depth++;
  return s;
}

void PushOneCapture(TMatchState* ms, int i, const char* s, const char* e) {
  if (i >= ms->level) {
    if (i != 0) luaL_error(ms->L, "invalid capture index %%%d", i + 1);
    lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));
    return;
  }
  const ptrdiff_t len = ms->capture[i].len;
  if (len == kCaptureUnfinished) luaL_error(ms->L, "unfinished capture");
  if (len == kCapturePosition)
    lua_pushinteger(ms->L, static_cast<lua_Integer>(ms->capture[i].init - ms->srcInit) + 1);
  else
    lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(len));
}

// With s null only the captures themselves; without captures the whole match.
int PushCaptures(TMatchState* ms, const char* s, const char* e) {
  const int count = ms->level == 0 && s != nullptr ? 1 : ms->level;
  luaL_checkstack(ms->L, count, "too many captures");
  for (int i = 0; i < count; i++) PushOneCapture(ms, i, s, e);
  return count;
}

lua_Integer RelativePosition(lua_Integer position, size_t length) {
  if (position >= 0) return position;
  if (0u - static_cast<size_t>(position) > length) return 0;
  return static_cast<lua_Integer>(length) + position + 1;
}

bool HasNoSpecials(const char* p, size_t length) {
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
  if (start > static_cast<lua_Integer>(ls) + 1) {
    lua_pushnil(L);
    return 1;
  }
  if (find && (lua_toboolean(L, 4) || HasNoSpecials(p, lp))) {
    if (const char* found = FindPlain(L, s + start - 1, ls - static_cast<size_t>(start) + 1, p, lp)) {
      lua_pushinteger(L, static_cast<lua_Integer>(found - s) + 1);
      lua_pushinteger(L, static_cast<lua_Integer>(found - s + lp));
      return 2;
    }
  } else {
    TMatchState ms;
    const char* s1 = s + start - 1;
    const bool anchor = *p == '^';
    if (anchor) {
      p++;
      lp--;
    }
    Prepare(&ms, L, s, ls, p, lp);
    do {
      Restart(&ms);
      if (const char* end = Match(&ms, s1, p)) {
        if (!find) return PushCaptures(&ms, s1, end);
        lua_pushinteger(L, static_cast<lua_Integer>(s1 - s) + 1);
        lua_pushinteger(L, static_cast<lua_Integer>(end - s));
        return PushCaptures(&ms, nullptr, nullptr) + 2;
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
  const char* lastMatch;
  TMatchState ms;
};

int NextGlobalMatch(lua_State* L) {
  auto* gm = static_cast<TGlobalMatch*>(lua_touserdata(L, lua_upvalueindex(3)));
  gm->ms.L = L;
  for (const char* src = gm->src; src <= gm->ms.srcEnd; src++) {
    Restart(&gm->ms);
    const char* end = Match(&gm->ms, src, gm->p);
    if (end != nullptr && end != gm->lastMatch) {
      gm->src = gm->lastMatch = end;
      return PushCaptures(&gm->ms, src, end);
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
  auto* gm = static_cast<TGlobalMatch*>(lua_newuserdata(L, sizeof(TGlobalMatch)));
  Prepare(&gm->ms, L, s, ls, p, lp);
  gm->src = s;
  gm->p = p;
  gm->lastMatch = nullptr;
  lua_pushcclosure(L, NextGlobalMatch, 3);
  return 1;
}

void AddReplacementText(TMatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = ms->L;
  size_t length = 0;
  const char* text = lua_tolstring(L, 3, &length);
  ChargeLuaWork(L, static_cast<int64_t>(length) / kLuaBytesPerInstruction);
  for (size_t i = 0; i < length; i++) {
    if (text[i] != kEscape) {
      luaL_addchar(b, text[i]);
      continue;
    }
    i++;  // the zero byte after the text when it ends in the escape
    if (!std::isdigit(Byte(text[i]))) {
      if (text[i] != kEscape) luaL_error(L, "invalid use of '%c' in replacement string", kEscape);
      luaL_addchar(b, text[i]);
    } else if (text[i] == '0') {
      luaL_addlstring(b, s, static_cast<size_t>(e - s));
    } else {
      PushOneCapture(ms, text[i] - '1', s, e);
      luaL_tolstring(L, -1, nullptr);
      lua_remove(L, -2);
      luaL_addvalue(b);
    }
  }
}

void AddReplacement(TMatchState* ms, luaL_Buffer* b, const char* s, const char* e, int replacementType) {
  lua_State* L = ms->L;
  ChargeLuaWork(L, static_cast<int64_t>(e - s) / kLuaBytesPerInstruction);
  switch (replacementType) {
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int count = PushCaptures(ms, s, e);
      lua_call(L, count, 1);
      break;
    }
    case LUA_TTABLE:
      PushOneCapture(ms, 0, s, e);
      lua_gettable(L, 3);
      break;
    default:
      AddReplacementText(ms, b, s, e);
      return;
  }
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
  TMatchState ms;
  Prepare(&ms, L, src, srcLength, p, lp);
  while (count < maxReplacements) {
    Restart(&ms);
    const char* end = Match(&ms, src, p);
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
  if (piece < length || piece > static_cast<size_t>(PTRDIFF_MAX) / static_cast<size_t>(n))
    return luaL_error(L, "resulting string too large");
  const size_t total = static_cast<size_t>(n) * length + static_cast<size_t>(n - 1) * separatorLength;
  // Nothing repeated any number of times is nothing, at once.
  if (total == 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  // Charged before anything is made, pieces as well as bytes.
  ChargeLuaWork(L, static_cast<int64_t>(total / kLuaBytesPerInstruction) + n / kLuaBytesPerInstruction);
  luaL_Buffer b;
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

}  // namespace

void InstallBoundedStringFunctions(lua_State* L) {
  static const luaL_Reg functions[] = {
      {"rep", BoundedRep},   {"find", BoundedFind}, {"match", BoundedMatch},
      {"gmatch", BoundedGmatch}, {"gsub", BoundedGsub}, {nullptr, nullptr},
  };
  lua_getglobal(L, LUA_STRLIBNAME);
  luaL_setfuncs(L, functions, 0);
  lua_pop(L, 1);
}
