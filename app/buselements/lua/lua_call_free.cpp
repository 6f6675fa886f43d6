#include "buselements/lua/lua_call_free.h"

#include <cstring>
#include <initializer_list>

namespace {

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsNewline(char c) { return c == '\n' || c == '\r'; }

// Keywords that stand in an expression as values or operators.
bool IsExpressionKeyword(const char* name, std::size_t length) {
  for (const char* keyword : {"and", "or", "not", "nil", "true", "false"})
    if (std::strlen(keyword) == length && std::memcmp(keyword, name, length) == 0) return true;
  return false;
}

bool IsPureStringMethod(const char* name, std::size_t length) {
  for (const char* method : {"byte", "sub", "len", "find", "format"})
    if (std::strlen(method) == length && std::memcmp(method, name, length) == 0) return true;
  return false;
}

bool IsOtherKeyword(const char* name, std::size_t length) {
  for (const char* keyword : {"break", "do", "else", "elseif", "end", "for", "function", "goto", "if", "in", "local",
                              "repeat", "return", "then", "until", "while"})
    if (std::strlen(keyword) == length && std::memcmp(keyword, name, length) == 0) return true;
  return false;
}

// The tokens as Lua's own lexer reads them, told apart only as far as a call needs: one of "(",
// "{" or a string right after what ends a prefix expression (a name, ")" or "]") calls it, and
// so does ":", a method call, which the scan lets through for the pure string methods when asked.
class TCallScan {
 public:
  TCallScan(const char* text, std::size_t size, std::vector<TLuaNameSpan>* globals, bool* methods, bool* indexes)
      : FBegin(text), FAt(text), FEnd(text + size), FGlobals(globals), FMethods(methods), FIndexes(indexes) {
    if (FMethods) *FMethods = false;
    if (FIndexes) *FIndexes = false;
  }

  // Past "return" as the first word, which begins at returnAt: false when it is not.
  bool SkipReturn(const char*& returnAt) {
    if (!SkipSpaceAndComments()) return false;
    returnAt = FAt;
    constexpr std::size_t kLength = 6;
    if (std::size_t(FEnd - FAt) < kLength || std::memcmp(FAt, "return", kLength) != 0) return false;
    FAt += kLength;
    return FAt == FEnd || !IsNameChar(*FAt);
  }

  bool CallFree() {
    bool afterPrefix = false;
    bool afterDot = false;     // a name now is a field's
    bool afterGlobal = false;  // a "." now reads the field a global's span names
    for (;;) {
      if (!SkipSpaceAndComments()) return false;
      if (FAt == FEnd) return true;
      const char c = *FAt;
      const bool field = afterDot, globalsField = afterGlobal;
      afterDot = afterGlobal = false;
      if (IsNameStart(c)) {
        const char* name = FAt;
        while (FAt < FEnd && IsNameChar(*FAt)) ++FAt;
        const auto length = std::size_t(FAt - name);
        if (IsOtherKeyword(name, length)) return false;
        afterPrefix = !IsExpressionKeyword(name, length);
        if (afterPrefix && !field) {
          const std::size_t fieldSize = FieldSizeAt(FAt);
          afterGlobal = fieldSize > 0;
          if (FGlobals != nullptr) FGlobals->push_back({std::size_t(name - FBegin), length, fieldSize});
        }
      } else if (c == '.' && !(FAt + 1 < FEnd && IsDigit(FAt[1]))) {
        // ".", or ".." and "..." as one token.
        const char* dots = FAt;
        while (FAt < FEnd && *FAt == '.') ++FAt;
        afterPrefix = false;
        afterDot = FAt - dots == 1;
        if (afterDot && !globalsField) Indexes();
      } else if (IsDigit(c) || (c == '.' && FAt + 1 < FEnd && IsDigit(FAt[1]))) {
        if (!SkipNumber()) return false;
        afterPrefix = false;
      } else if (c == '"' || c == '\'') {
        if (afterPrefix || !SkipShortString()) return false;
      } else if (c == '[' && LongBracketLevel() >= 0) {
        if (afterPrefix || !SkipLongBracket(LongBracketLevel())) return false;
      } else if (c == '(' || c == '{') {
        if (afterPrefix) return false;
        ++FAt;
      } else if (c == ')' || c == ']') {
        afterPrefix = true;
        ++FAt;
      } else if (std::strchr("[}+-*/%^#&~|<>=,;", c) != nullptr) {
        if (c == '[' && afterPrefix) Indexes();
        afterPrefix = false;
        ++FAt;
      } else if (c == ':' && afterPrefix && FMethods != nullptr) {
        // The method's name, then its arguments, which Lua's syntax puts right after it.
        ++FAt;
        if (!SkipSpaceAndComments() || FAt == FEnd || !IsNameStart(*FAt)) return false;
        const char* name = FAt;
        while (FAt < FEnd && IsNameChar(*FAt)) ++FAt;
        if (!IsPureStringMethod(name, std::size_t(FAt - name))) return false;
        *FMethods = true;
        afterPrefix = false;
      } else {
        return false;  // other method calls and whatever Lua would not take in an expression
      }
    }
  }

 private:
  void Indexes() {
    if (FIndexes) *FIndexes = true;
  }

  bool SkipSpaceAndComments() {
    for (;;) {
      while (FAt < FEnd && IsSpace(*FAt)) ++FAt;
      if (FEnd - FAt < 2 || FAt[0] != '-' || FAt[1] != '-') return true;
      FAt += 2;
      if (FAt < FEnd && *FAt == '[' && LongBracketLevel() >= 0) {
        if (!SkipLongBracket(LongBracketLevel())) return false;
      } else {
        while (FAt < FEnd && !IsNewline(*FAt)) ++FAt;
      }
    }
  }

  // The length of the name of a field read at p: "." and a name.
  std::size_t FieldSizeAt(const char* p) const {
    if (FEnd - p < 2 || p[0] != '.' || !IsNameStart(p[1])) return 0;
    const char* name = ++p;
    while (p < FEnd && IsNameChar(*p)) ++p;
    return std::size_t(p - name);
  }

  // At "[": the number of "=" of a long bracket's opening, else -1.
  int LongBracketLevel() const {
    const char* p = FAt + 1;
    while (p < FEnd && *p == '=') ++p;
    return p < FEnd && *p == '[' ? int(p - FAt - 1) : -1;
  }

  bool SkipLongBracket(int level) {
    FAt += level + 2;
    for (; FAt < FEnd; ++FAt) {
      if (*FAt != ']') continue;
      const char* p = FAt + 1;
      while (p < FEnd && *p == '=') ++p;
      if (p < FEnd && *p == ']' && p - FAt - 1 == level) {
        FAt = p + 1;
        return true;
      }
    }
    return false;
  }

  bool SkipShortString() {
    const char quote = *FAt++;
    while (FAt < FEnd && *FAt != quote) {
      if (IsNewline(*FAt)) return false;
      if (*FAt++ != '\\') continue;
      if (FAt == FEnd) return false;
      const char escaped = *FAt++;
      if (escaped == 'z') {
        while (FAt < FEnd && IsSpace(*FAt)) ++FAt;
      } else if (IsNewline(escaped) && FAt < FEnd && IsNewline(*FAt) && *FAt != escaped) {
        ++FAt;  // "\r\n" or "\n\r" is one line break
      }
    }
    if (FAt == FEnd) return false;
    ++FAt;
    return true;
  }

  // As Lua reads a numeral: digits, points and an exponent with its sign, "p" in a hexadecimal
  // one; a name character right after it is no expression Lua compiled.
  bool SkipNumber() {
    if (*FAt == '.') ++FAt;
    const char* exponent = "Ee";
    if (FEnd - FAt >= 2 && FAt[0] == '0' && (FAt[1] == 'x' || FAt[1] == 'X')) {
      FAt += 2;
      exponent = "Pp";
    }
    while (FAt < FEnd) {
      if (*FAt == exponent[0] || *FAt == exponent[1]) {
        ++FAt;
        if (FAt < FEnd && (*FAt == '+' || *FAt == '-')) ++FAt;
      } else if (IsHexDigit(*FAt) || *FAt == '.') {
        ++FAt;
      } else {
        break;
      }
    }
    return FAt == FEnd || !IsNameChar(*FAt);
  }

  const char* FBegin;
  const char* FAt;
  const char* FEnd;
  std::vector<TLuaNameSpan>* FGlobals;
  bool* FMethods;
  bool* FIndexes;
};

}  // namespace

bool IsCallFreeLuaExpression(const char* text, std::size_t size, std::vector<TLuaNameSpan>* globals, bool* methods,
                             bool* indexes) {
  return TCallScan(text, size, globals, methods, indexes).CallFree();
}

bool IsCallFreeLuaReturn(const char* text, std::size_t size, std::size_t* returnAt, std::vector<TLuaNameSpan>* globals,
                         bool* methods, bool* indexes) {
  TCallScan scan(text, size, globals, methods, indexes);
  const char* word = text;
  if (!scan.SkipReturn(word) || !scan.CallFree()) return false;
  if (returnAt != nullptr) *returnAt = std::size_t(word - text);
  return true;
}
