// SPDX-License-Identifier: GPL-3.0-or-later
// The functions and tables every grid state offers scripts: their results, their exact
// argument errors, the read-only tables, handles, and how filters compile and keep state.

#include "buselements/lua/kx_lua.h"
#include "buselements/tests/lua_test_support.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

class LuaGridFunctions : public ::testing::Test {
 protected:
  // An error and a falsy result both fail here; for a falsy one the printed error text may be
  // empty.
  void ExpectTrue(const char* text) {
    const TLuaCallResult result = RunLuaFilter(FState, QString::fromUtf8(text));
    EXPECT_TRUE(result.Ok && result.Truthy) << text << ": " << result.Error.toStdString();
  }
  // Declared before the state, which is given its address, and therefore destroyed after it.
  TRecordingGridHost FHost;
  TLuaFilterState FState{&FHost};
};

// 0x3F800000 and 0x3FF0000000000000 are the bit patterns of 1.0 in IEEE 754 single and double
// precision. A wrong number of arguments gives nil instead of an error, and text that is no number
// converts to zero.
TEST_F(LuaGridFunctions, ConversionsGiveTheirValues) {
  // The backslashes are doubled so that Lua, not C++, reads the escapes, and '\128' is decimal
  // there. Flags combine: 0x42 is 0x40 with 0x02, which leaves the carriage return alone but still
  // replaces byte 1 by its symbol. Byte 128 is the euro sign by default, yet a control character
  // in code page 28591, so flag 0x01 removes it there. An unknown code page and malformed UTF-8
  // both give an empty string.
  for (const char* text : {
           "bin32_to_number(0x3F800000) == 1.0",
           "bin64_to_number(0x3FF0000000000000) == 1.0",
           "bin32_to_number() == nil and bin32_to_number(1, 2) == nil",
           "bin64_to_number() == nil and bin64_to_number(1, 2) == nil",
           "bin32_to_number('x') == 0.0",
           "bytes_to_utf8('A\\rB\\1') == 'A\\rB\\1'",
           "bytes_to_utf8('A\\rB\\1', 0x02) == 'A\\u{240D}B\\u{2401}'",
           "bytes_to_utf8('A\\rB\\1', 0x42) == 'A\\rB\\u{2401}'",
           "bytes_to_utf8('A\\rB\\1', 0x20) == 'A[CR]B[SOH]'",
           "bytes_to_utf8('A\\rB\\1', 0x10) == 'A[0x0D]B[0x01]'",
           "bytes_to_utf8('A\\rB\\1', 0x04) == 'A[U+000D]B[U+0001]'",
           "bytes_to_utf8('A\\rB\\1', 0x08) == 'A[13]B[1]'",
           "bytes_to_utf8('A\\rB\\1', 0x01) == 'AB'",
           "bytes_to_utf8('\\7\\r\\1', 0x100) == '\\7\\u{FFFD}\\u{FFFD}'",
           "bytes_to_utf8('\\127', 0x02) == '\\u{2421}'",
           "bytes_to_utf8('\\128') == '\\u{20AC}'",
           "bytes_to_utf8('\\128', 0x01, 28591) == ''",
           "bytes_to_utf8('\\128', 0, 28591) == '\\u{80}'",
           "bytes_to_utf8('\\128', 0, 0) == '\\u{20AC}'",
           "bytes_to_utf8('\\176', 0, 437) == '\\u{2591}'",
           "bytes_to_utf8('\\192', 0, 1251) == '\\u{410}'",
           "bytes_to_utf8('x', 0, 12345) == ''",
           "bytes_to_utf8() == '' and bytes_to_utf8('') == ''",
           "bytes_to_utf8('\\255\\254', 0, 65001) == ''",
       })
    ExpectTrue(text);
}

TEST_F(LuaGridFunctions, TextTablesAnswerEveryKeyAndRefuseAssignments) {
  const QString statements = UIString(KXID_LUA_STATEMENTS);
  ASSERT_FALSE(statements.isEmpty());
  // The text is pasted between single quotes, so the resource must hold no quote or backslash of
  // its own.
  EXPECT_TRUE(RunLuaFilter(FState, QStringLiteral("KXStr.KXID_STATEMENTS == '%1'").arg(statements)).Truthy);
  // An unknown key gives its own name as a string in KXStr, so 12 becomes '12', and 0 in HelpIDs,
  // instead of nil.
  for (const char* text :
       {"KXStr.Other == 'Other'", "KXStr[12] == '12'", "HelpIDs.IDH_SINKDATAGRID == 653", "HelpIDs.Other == 0"})
    ExpectTrue(text);
  // The message is a format with %s for the key, so just the part before it is compared.
  const QString readOnly = UIString(KXID_READ_ONLY_KEY);
  for (const char* text : {"KXStr.KXID_STATEMENTS = 1", "HelpIDs.x = 1"}) {
    const TLuaCallResult result = RunLuaFilter(FState, QString::fromUtf8(text));
    EXPECT_FALSE(result.Ok) << text;
    EXPECT_TRUE(result.Error.startsWith(readOnly.left(readOnly.indexOf(QStringLiteral("%s")))))
        << result.Error.toStdString();
  }
}

// The whole message is compared, so it must come without the "filter:1:" position that Lua's own
// errors carry. The quoted name can differ from the one called: row_is_first reports
// Lua_is_row_first. Changing either breaks these cases.
TEST_F(LuaGridFunctions, WrongArgumentsRaiseTheirExactErrors) {
  const struct {
    const char* call;
    const char* error;
  } cases[] = {
      {"set_output_font(1)", "\"set_set_output_fontname\" takes 1 name as argument"},
      {"set_output_font('a', 'b')", "\"set_set_output_fontname\" takes 1 name as argument"},
      {"set_output_bold(1)", "\"set_output_bold\" takes 1 boolean as argument"},
      {"set_output_color('red')", "\"set_output_color\" takes 1 number as argument"},
      {"set_output_color()", "\"set_output_color\" takes 1 number as argument"},
      {"set_row_visible(1, true)", "\"Lua_set_row_visible\" takes RowId and boolean number as argument"},
      {"row_is_first()", "\"Lua_is_row_first\" takes RowId as argument"},
      {"row_is_last(2)", "\"Lua_is_row_last\" takes RowId as argument"},
      {"add_snippets_tree_node(nil)", "\"Lua_add_snippets_tree_node\" invalid arguments"},
      {"add_snippets_tree_node(nil, 'a', 's', {})", "\"Lua_add_snippets_tree_node\" invalid arguments"},
      {"add_snippets_tree_node(nil, 'a', 's', 1, 'c', 6)", "\"Lua_add_snippets_tree_node\" invalid arguments"},
      {"add_snippets_tree_node(1.5, 'a')", "\"Lua_add_snippets_tree_node\" invalid arguments"},
      {"fullexpand_snippets_tree_node('x')", "\"fullexpand_snippets_tree_node\" takes 1 nil or number as argument"},
  };
  for (const auto& c : cases) {
    const TLuaCallResult result = RunLuaFilter(FState, QString::fromUtf8(c.call));
    EXPECT_FALSE(result.Ok) << c.call;
    EXPECT_EQ(result.Error.toStdString(), c.error) << c.call;
  }
}

TEST_F(LuaGridFunctions, OutputAndRowFunctionsReachTheHost) {
  // A call that returns nothing counts as nil in an expression, so each "or" goes on to the next
  // call and the final true makes the filter pass.
  ExpectTrue("write_output('a', 1, true, nil) or true");
  EXPECT_EQ(FHost.Output, QStringLiteral("a1truenil"));
  ExpectTrue(
      "set_output_color(255) or set_output_color(0.5) or set_output_color(0x12345678) or "
      "set_output_bold(true) or set_output_font('Mono') or clear_output(1, 2) or true");
  // Colours arrive as whole numbers of 24 bits: 0.5 becomes 0, and 0x12345678 loses its top byte,
  // leaving 0x345678, which is 3430008.
  EXPECT_EQ(FHost.Calls,
            (QStringList{QStringLiteral("color 255"), QStringLiteral("color 0"), QStringLiteral("color 3430008"),
                         QStringLiteral("bold 1"), QStringLiteral("font Mono"), QStringLiteral("clear")}));
  // Without a snippets window nodes are not made.
  ExpectTrue("add_snippets_tree_node(nil, 'a') == 0 and fullexpand_snippets_tree_node(nil) == nil");
}

TEST_F(LuaGridFunctions, HandlesAreUniquePerValueAndNameNothingOnceInvalidated) {
  lua_State* L = FState.L();
  // Two pushes of one value must give the same Lua object, so that scripts can compare handles and
  // use them as table keys.
  KxLua_pushhandle(L, &kRowIdHandleType, 1);
  KxLua_pushhandle(L, &kRowIdHandleType, 1);
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  static const TKxLuaHandleType otherType{"other"};
  EXPECT_EQ(KxLua_tohandle(L, &kRowIdHandleType, -1), 1u);
  // Zero stands for "no such handle": a handle of another type gives it, and so does the plain
  // integer 1 below, so a script can't make up a row from a number.
  EXPECT_EQ(KxLua_tohandle(L, &otherType, -1), 0u);
  lua_pushinteger(L, 1);
  EXPECT_EQ(KxLua_tohandle(L, &kRowIdHandleType, -1), 0u);
  lua_pop(L, 1);
  // This takes the second handle off the stack and the pop after it removes the first, which
  // leaves the stack balanced.
  lua_setglobal(L, "kept");
  lua_pop(L, 1);
  // A filter sees handles only through the grid; here through a global the test planted.
  lua_getglobal(L, "SANDBOX");
  lua_getglobal(L, "kept");
  lua_setfield(L, -2, "kept");
  lua_pop(L, 1);
  ExpectTrue("row_is_first(kept) and not row_is_last(kept) and set_row_visible(kept, false) == nil");
  EXPECT_EQ(FHost.Calls, QStringList{QStringLiteral("row 1 0")});
  // The script still holds the old object, but it no longer names a row: the query turns false and
  // set_row_visible does nothing, without an error, so the host's list of calls stays as it was.
  KxLua_invalidatehandles(L, &kRowIdHandleType);
  ExpectTrue("not row_is_first(kept) and set_row_visible(kept, true) == nil");
  EXPECT_EQ(FHost.Calls, QStringList{QStringLiteral("row 1 0")});
  // Invalidation ends the old objects, not the value: a new handle for row 1 works again.
  KxLua_pushhandle(L, &kRowIdHandleType, 1);
  EXPECT_EQ(KxLua_tohandle(L, &kRowIdHandleType, -1), 1u);
  lua_pop(L, 1);
}

// A text may be an expression or a block of statements; "1 <" is neither. In the last case 7 // 2
// is 3, 6 & 3 is 2 and 1 << 4 is 16, each worked out before its comparison.
TEST_F(LuaGridFunctions, ExpressionsAndStatementBlocksCompileAndFiltersKeepStateInTheSandbox) {
  const struct {
    const char* text;
    bool compiles;
    bool truthy;
  } cases[] = {
      {"1 < 2", true, true}, {"if 1 < 2 then return false end return true", true, false}, {"return", true, false},
      {"1 <", false, false}, {"7 // 2 == 3 and 6 & 3 == 2 and 1 << 4 == 16", true, true},
  };
  for (const auto& c : cases) {
    const QString error = FState.CompileFilter(QString::fromUtf8(c.text));
    EXPECT_EQ(error.isEmpty(), c.compiles) << c.text << ": " << error.toStdString();
    if (c.compiles) {
      EXPECT_EQ(FState.EvaluateFilter().Truthy, c.truthy) << c.text;
    }
  }
  // The assignment lands in the sandbox and not in the compiled filter. Three evaluations bring
  // count to 3, and both the reset and the compilation of another filter leave it there.
  ASSERT_EQ(FState.CompileFilter(QStringLiteral("count = (count or 0) + 1 return count")), QString());
  for (int i = 0; i < 3; ++i) FState.EvaluateFilter();
  FState.ResetFilteringState();
  ASSERT_EQ(FState.CompileFilter(QStringLiteral("count == 3")), QString());
  EXPECT_TRUE(FState.EvaluateFilter().Truthy);
  const TLuaCallResult failing = RunLuaFilter(FState, QStringLiteral("nothing.field"));
  EXPECT_FALSE(failing.Ok);
  // An ordinary runtime error must not be taken for a reached limit.
  EXPECT_FALSE(failing.LimitHit);
  EXPECT_TRUE(failing.Error.contains(QStringLiteral("nothing"))) << failing.Error.toStdString();
}

TEST_F(LuaGridFunctions, ReadOnlyNamesOfTheSandboxRefuseAssignments) {
  // The new table on top of the stack is the value that SetReadOnly puts under the name Row.
  lua_newtable(FState.L());
  FState.SetReadOnly("Row");
  ExpectTrue("type(Row) == 'table'");
  const TLuaCallResult result = RunLuaFilter(FState, QStringLiteral("Row = 1"));
  EXPECT_FALSE(result.Ok);
  EXPECT_TRUE(result.Error.contains(QStringLiteral("Row"))) << result.Error.toStdString();
}

}  // namespace
