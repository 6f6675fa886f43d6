/*
 * MatchPattern walks the pattern item by item and calls itself, through the expand and capture
 * helpers, whenever the rest of the pattern has to be tried from some place; a null result sends
 * control back to the caller's next choice. All state sits in the caller's TLuaPatternMatch:
 * PreparePatternMatch sets the bounds once, RestartPatternMatch must run before each try, and
 * after a success the push functions turn the captures into Lua values. Capture helpers undo their
 * changes on failure, so the next choice starts from the same state.
 */
#include "buselements/lua/lua_pattern_matcher.h"

#include "buselements/lua/lua_work_budget.h"

#include <lua.hpp>

#include <cctype>
#include <cstring>

// Lua errors leave these functions by a long jump, so nothing here owns a resource or an
// object with a destructor; subjects and patterns are Lua strings, which end in a zero byte.

namespace {

// Bounds the recursion of MatchPattern and so the use of the C stack: 200 nested calls pass, the
// next raises an error.
constexpr int kMaxMatchDepth = 200;
constexpr ptrdiff_t kCaptureUnfinished = -1, kCapturePosition = -2;
constexpr char kEscape = kLuaPatternEscape;
constexpr int kMaxCaptures = int(sizeof(TLuaPatternMatch::capture) / sizeof(TLuaPatternMatch::capture[0]));
// Steps are charged in batches; the ceiling is far larger than one batch.
constexpr int64_t kStepsPerCharge = 1024;

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

void Step(TLuaPatternMatch* ms) {
  if (++ms->steps < kStepsPerCharge) return;
  // Reset before the charge, which may leave by a Lua error. RestartPatternMatch keeps the count,
  // so many short tries over one subject still add up to a charge.
  ms->steps = 0;
  ChargeLuaWork(ms->L, kStepsPerCharge);
}

}  // namespace

void PreparePatternMatch(TLuaPatternMatch* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
  ms->L = L;
  ms->srcInit = s;
  ms->srcEnd = s + ls;
  ms->patternEnd = p + lp;
  ms->steps = 0;
}

void RestartPatternMatch(TLuaPatternMatch* ms) {
  ms->level = 0;
  ms->depth = kMaxMatchDepth;
}

namespace {

int CheckCapture(TLuaPatternMatch* ms, int l) {
  // '1' becomes index 0 and '9' index 8, while '0' becomes -1 and is refused. A capture still open
  // has no length to compare yet, so it is refused too.
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == kCaptureUnfinished)
    return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
  return l;
}

int CaptureToClose(TLuaPatternMatch* ms) {
  // The innermost open capture closes first: in "((a)b)" the first ')' finds index 1, the second
  // index 0. Position captures hold -2 and are passed over.
  for (int level = ms->level - 1; level >= 0; level--)
    if (ms->capture[level].len == kCaptureUnfinished) return level;
  return luaL_error(ms->L, "invalid pattern capture");
}

const char* ClassEnd(TLuaPatternMatch* ms, const char* p) {
  switch (*p++) {
    case kEscape:
      if (p == ms->patternEnd) luaL_error(ms->L, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      // The body runs before the test for ']', so a ']' right after '[' or '[^' belongs to the
      // set: "[]]" matches one ']'. An escaped character is skipped whole and cannot end the set
      // either.
      do {
        if (p == ms->patternEnd) luaL_error(ms->L, "malformed pattern (missing ']')");
        if (*(p++) == kEscape && p < ms->patternEnd) p++;
      } while (*p != ']');
      return p + 1;
    default: return p;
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
      // Now p is on the range's upper end and p - 2 on its lower. A '-' just before the closing
      // ']' does not get here: in "[a-]" p + 2 equals end, so 'a' and '-' are compared singly.
      p += 2;
      if (Byte(*(p - 2)) <= c && c <= Byte(*p)) return matches;
    } else if (Byte(*p) == c) {
      return matches;
    }
  }
  return !matches;
}

bool SingleMatch(TLuaPatternMatch* ms, const char* s, const char* p, const char* ep) {
  // The end of the subject matches no item, not even '.', which also ends the loops of MaxExpand
  // and MinExpand.
  if (s >= ms->srcEnd) return false;
  const int c = Byte(*s);
  switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Byte(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return Byte(*p) == c;
  }
}

const char* MatchBalance(TLuaPatternMatch* ms, const char* s, const char* p) {
  if (p >= ms->patternEnd - 1) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
  if (s >= ms->srcEnd || *s != *p) return nullptr;
  const char open = *p, close = *(p + 1);
  int depth = 1;
  while (++s < ms->srcEnd) {
    Step(ms);
    // Tested before open, so that with equal delimiters the next one ends the match instead of
    // nesting deeper.
    if (*s == close) {
      if (--depth == 0) return s + 1;
    } else if (*s == open) {
      depth++;
    }
  }
  return nullptr;
}

const char* MaxExpand(TLuaPatternMatch* ms, const char* s, const char* p, const char* ep) {
  ptrdiff_t i = 0;
  while (SingleMatch(ms, s + i, p, ep)) {
    Step(ms);
    i++;
  }
  // Longest first: for "a*ab" on "aaab" i reaches 3, where the rest "ab" fails at 'b'; with i = 2
  // it matches. i must be signed, as the loop ends at -1.
  for (; i >= 0; i--)
    if (const char* result = MatchPattern(ms, s + i, ep + 1)) return result;
  return nullptr;
}

const char* MinExpand(TLuaPatternMatch* ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    if (const char* result = MatchPattern(ms, s, ep + 1)) return result;
    if (!SingleMatch(ms, s, p, ep)) return nullptr;
    s++;
  }
}

const char* StartCapture(TLuaPatternMatch* ms, const char* s, const char* p, ptrdiff_t what) {
  const int level = ms->level;
  if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
  ms->capture[level].init = s;
  ms->capture[level].len = what;
  ms->level = level + 1;
  const char* result = MatchPattern(ms, s, p);
  if (result == nullptr) ms->level--;
  return result;
}

const char* EndCapture(TLuaPatternMatch* ms, const char* s, const char* p) {
  const int l = CaptureToClose(ms);
  ms->capture[l].len = s - ms->capture[l].init;
  const char* result = MatchPattern(ms, s, p);
  // Opened again, so that another choice further up, say a shorter repetition inside the capture,
  // can close it at a different place.
  if (result == nullptr) ms->capture[l].len = kCaptureUnfinished;
  return result;
}

const char* MatchCapture(TLuaPatternMatch* ms, const char* s, int l) {
  l = CheckCapture(ms, l);
  // A position capture holds no text to match again.
  if (ms->capture[l].len < 0) return nullptr;
  const size_t len = static_cast<size_t>(ms->capture[l].len);
  ChargeLuaWork(ms->L, static_cast<int64_t>(len) / kLuaBytesPerInstruction);
  if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0) return s + len;
  return nullptr;
}

}  // namespace

// Every call is one step of the work.
const char* MatchPattern(TLuaPatternMatch* ms, const char* s, const char* p) {
  // Each way out but an error passes the depth++ at the end; after an error RestartPatternMatch
  // sets the depth anew.
  if (ms->depth-- == 0) luaL_error(ms->L, "pattern too complex");
  Step(ms);
  for (;;) {
    if (p == ms->patternEnd) break;
    if (*p == '(') {
      s = *(p + 1) == ')' ? StartCapture(ms, s, p + 2, kCapturePosition)
                          : StartCapture(ms, s, p + 1, kCaptureUnfinished);
      break;
    }
    if (*p == ')') {
      s = EndCapture(ms, s, p + 1);
      break;
    }
    // Only a '$' at the very end is an anchor; elsewhere it is an ordinary character.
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
      // Beyond either end of the subject a zero byte is assumed. For "%f[%a]" on "a cat" at 'c',
      // the space before is outside the set and 'c' inside, so matching goes on at the same s.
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
      // These three signs allow no repetition at all, so the item is passed over; with '+' or no
      // sign the match fails. At the pattern's end ep points to the closing zero byte, which is no
      // sign.
      if (*ep == '*' || *ep == '?' || *ep == '-') {
        p = ep + 1;
        continue;
      }
      s = nullptr;
      break;
    }
    if (*ep == '?') {
      if (const char* result = MatchPattern(ms, s + 1, ep + 1)) {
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

void PushPatternCapture(TLuaPatternMatch* ms, int i, const char* s, const char* e) {
  if (i >= ms->level) {
    if (i != 0) luaL_error(ms->L, "invalid capture index %%%d", i + 1);
    lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));
    return;
  }
  const ptrdiff_t len = ms->capture[i].len;
  // A pattern such as "(a" matches up to its end with the capture still open; that shows only
  // here.
  if (len == kCaptureUnfinished) luaL_error(ms->L, "unfinished capture");
  if (len == kCapturePosition)
    lua_pushinteger(ms->L, static_cast<lua_Integer>(ms->capture[i].init - ms->srcInit) + 1);
  else
    lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(len));
}

int PushPatternCaptures(TLuaPatternMatch* ms, const char* s, const char* e) {
  const int count = ms->level == 0 && s != nullptr ? 1 : ms->level;
  luaL_checkstack(ms->L, count, "too many captures");
  for (int i = 0; i < count; i++) PushPatternCapture(ms, i, s, e);
  return count;
}
