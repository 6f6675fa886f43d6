// SPDX-License-Identifier: GPL-3.0-or-later
// Which filter texts call nothing: a call hidden anywhere Lua's lexer finds one must be found,
// and strings, comments and numerals must hide none that Lua does not see.

#include "buselements/lua/lua_call_free.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(LuaCallFree, ACallAnywhereTheLexerSeesOneIsFoundAndNoneElse) {
  const struct {
    const char* text;
    bool callFree;
  } cases[] = {
      {"CAN.ID == 0x123", true},
      {"UART.Data < 0x40 and not CAN.IDE or Row.Sources.A.CAN.ID ~= nil", true},
      {"(CAN.ID + 1) * 2 // 3 % 4 ^ 5 & 6 | 7 ~ 8 << 1 >> 1 <= 9 >= 0", true},
      {"t[1] + t['x'] + #t + -x", true},
      {"{1, 2; x = 3} ~= nil", true},
      {"'f(x)' .. \"g(y)\" .. [[h(z)]] .. [==[i(]]j)]==]", true},
      {"'\\'(' .. \"\\\"(\" .. 'a\\z\n   b' .. 'c\\\nd'", true},
      {"x --[==[ f(x) ]] ]==] + 1", true},
      {"x -- f(y)\n + 1", true},
      {"0xe-f", true},
      {"1e-5 < x and 0x1p-2 < .5 and 3.0 == 3", true},
      {"(x)", true},
      {"f(x)", false},
      {"f{1}", false},
      {"f'x'", false},
      {"f\"x\"", false},
      {"f[[x]]", false},
      {"f[==[x]==]", false},
      {"s:len()", false},
      {"(f)(x)", false},
      {"t[1](x)", false},
      {"a.b.c 'x'", false},
      {"a --[[ a comment ]] (b)", false},
      {"a\n(b)", false},
      {"a -- a comment\n{b}", false},
      {"0xe-f(1)", false},
      {"1 + f(2)", false},
      {"function() return 1 end", false},
      {"x and ...", true},
      {"x ::y", false},
      {"'not closed", false},
      {"x --[[ not closed", false},
      {"caf\xc3\xa9 == 1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCallFreeLuaExpression(c.text, std::strlen(c.text)), c.callFree) << c.text;
}

TEST(LuaCallFree, AReturnStatementCallsNothingWhenItsExpressionDoesNot) {
  const struct {
    const char* text;
    bool callFree;
  } cases[] = {
      {"return UART.Data < 0x40", true},
      {" -- why\nreturn(CAN.ID == 1);", true},
      {"return", true},
      {"return f(x)", false},
      {"returnx", false},
      {"CAN.ID == 1", false},
      {"x = 1 return x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCallFreeLuaReturn(c.text, std::strlen(c.text)), c.callFree) << c.text;
}

// Asked to, the scan lets method calls of the string library's pure functions through, in every
// form Lua's syntax gives them, and nothing else: what they call is known only when they run.
TEST(LuaCallFree, MethodCallsOfThePureStringFunctionsPassWhenAsked) {
  const struct {
    const char* text;
    bool callFree;
    bool methods;
  } cases[] = {
      {"CAN.Data:byte(1) == 0x55", true, true},
      {"s:sub(1, 2):byte(1) + s:len() > 0 and s:find('x', 1, true)", true, true},
      {"('%02X'):format(CAN.ID) == '1A'", true, true},
      {"s : byte --[[ a comment ]] (1)", true, true},
      {"s:byte'x' and s:len{}", true, true},
      {"t[1]:len() > 0", true, true},
      {"CAN.ID == 1", true, false},
      {"s:upper() == 'A'", false, false},
      {"s:byte(f(1))", false, false},
      {"s:byte(1)(2)", false, false},
      {"s:bytes(1)", false, false},
      {"string.byte(s, 1)", false, false},
  };
  for (const auto& c : cases) {
    bool methods = !c.methods;
    EXPECT_EQ(IsCallFreeLuaExpression(c.text, std::strlen(c.text), nullptr, &methods), c.callFree) << c.text;
    if (c.callFree) {
      EXPECT_EQ(methods, c.methods) << c.text;
    }
    EXPECT_EQ(IsCallFreeLuaExpression(c.text, std::strlen(c.text)), c.callFree && !c.methods) << c.text;
  }
  // What reads a field or an index of a value other than a global's field right after it.
  const struct {
    const char* text;
    bool indexes;
  } reads[] = {
      {"CAN.ID == 1 and UART.Data:byte(1) and {[1] = 2, x = 3} and a .. b", false},
      {"CAN.Data.rep", true},
      {"CAN.ID.x", true},
      {"CAN .ID", true},
      {"t[1]", true},
      {"(s).len", true},
      {"s:sub(1).x", true},
  };
  for (const auto& c : reads) {
    bool methods = false, indexes = !c.indexes;
    ASSERT_TRUE(IsCallFreeLuaExpression(c.text, std::strlen(c.text), nullptr, &methods, &indexes)) << c.text;
    EXPECT_EQ(indexes, c.indexes) << c.text;
  }
  bool methods = false;
  const char* block = "return s:byte(1) == 2";
  EXPECT_TRUE(IsCallFreeLuaReturn(block, std::strlen(block), nullptr, nullptr, &methods));
  EXPECT_TRUE(methods);
}

// The globals an expression reads: every name but a field's after a single ".", so that none
// read after "..", in brackets or as a constructor's key is missed.
TEST(LuaCallFree, TheGlobalsAnExpressionReadsAreListed) {
  const struct {
    const char* text;
    std::vector<std::string> globals;
  } cases[] = {
      {"CAN.ID == 0x123 and not Motor . CAN.DLC", {"CAN", "Motor"}},
      {"a .. b ... c..d", {"a", "b", "c", "d"}},
      {"t[k].x + .5 + #s", {"t", "k", "s"}},
      {"{x = 1, [y] = z} ~= nil and true or false", {"x", "y", "z"}},
      {"'s.t' .. [[u.v]] -- w.x", {}},
  };
  for (const auto& c : cases) {
    std::vector<TLuaNameSpan> spans;
    ASSERT_TRUE(IsCallFreeLuaExpression(c.text, std::strlen(c.text), &spans)) << c.text;
    std::vector<std::string> names;
    for (const TLuaNameSpan& span : spans) names.emplace_back(c.text + span.At, span.Size);
    EXPECT_EQ(names, c.globals) << c.text;
  }
  // The field read right after a global, without a space: where a run of rows reads its value.
  const struct {
    const char* text;
    std::vector<std::string> fields;
  } fieldCases[] = {
      {"CAN.ID == 1 and CAN .DLC and CAN. IDE and Motor.CAN.ID", {"ID", "", "", "CAN"}},
      {"a..b + c.d.e + f[g].h + i:len()", {"", "", "d", "", "", ""}},
  };
  for (const auto& c : fieldCases) {
    std::vector<TLuaNameSpan> spans;
    bool methods = false;
    ASSERT_TRUE(IsCallFreeLuaExpression(c.text, std::strlen(c.text), &spans, &methods)) << c.text;
    std::vector<std::string> fields;
    for (const TLuaNameSpan& span : spans) fields.emplace_back(c.text + span.At + span.Size + 1, span.FieldSize);
    EXPECT_EQ(fields, c.fields) << c.text;
  }
  std::vector<TLuaNameSpan> spans;
  std::size_t returnAt = 0;
  const char* block = "--c\nreturn CAN.ID == x";
  ASSERT_TRUE(IsCallFreeLuaReturn(block, std::strlen(block), &returnAt, &spans));
  EXPECT_EQ(returnAt, 4U);
  EXPECT_EQ(spans.size(), 2U);
}

}  // namespace
