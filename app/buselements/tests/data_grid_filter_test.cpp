// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's filters over real rows: texts and regular expressions over the cells, Lua filters
// over the row's elements, with their feedback and the ceilings that end a pass.

#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/data_grid_model.h"
#include "buselements/datagrid/filters/data_grid_filter.h"
#include "buselements/lua/lua_filter_state.h"
#include "buselements/tests/can_grid_test_data.h"
#include "buselements/tests/lua_row_test_support.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <lua.hpp>

#include <string>

namespace {

std::vector<TCANMessage> FilterTestFrames(int count) {
  std::vector<TCANMessage> frames(size_t(count), TCANMessage{});
  for (int i = 0; i < count; ++i) {
    frames[size_t(i)].dwID = uint32_t(0x100 + i);
    frames[size_t(i)].wDLC = 1;
    frames[size_t(i)].byarData[0] = uint8_t(i);
  }
  return frames;
}

class DataGridFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCANGridColumns();
    RegisterProxyClassesInProgramOrder();
    FFrame.Rows().SetSourceName(1, QStringLiteral("Motor"));
    ASSERT_TRUE(FFrame.Add(CANGridTestData(FilterTestFrames(8)), 1));
  }
  void Apply(TFilterMode mode, const QString& text, int32_t column = -1) {
    Filter().SetEnabled(true);
    Filter().SetMode(mode);
    Filter().SetText(text);
    Filter().SetColumnIndex(column);
    Filter().UpdateFiltering();
    FFrame.Model()->Refresh();
  }
  int VisibleRows() const { return FFrame.Model()->rowCount(); }
  TDataGridFilter& Filter() { return FFrame.RowFilter(); }
  TDataGridFrame FFrame;
};

TEST_F(DataGridFilterTest, TextsAndRegularExpressionsMatchTheCellsOfEveryOrOneColumn) {
  const struct {
    TFilterMode mode;
    const char* text;
    int visible;
  } cases[] = {
      {fmText, "0x105", 1},
      {fmText, "0X10", 8},
      {fmText, "nothing", 0},
      {fmText, "0x103|", 1},
      {fmRegularExpression, "0x10[0-3]\\b", 4},
      {fmRegularExpression, "^\\d+\\|", 8},
      {fmOff, "", 8},
  };
  for (const auto& c : cases) {
    Apply(c.mode, QString::fromUtf8(c.text));
    EXPECT_TRUE(Filter().Valid()) << c.text;
    EXPECT_EQ(VisibleRows(), c.visible) << c.text;
  }
}

TEST_F(DataGridFilterTest, AFaultyOrRunawayRegularExpressionLeavesEveryRowVisibleWithItsFeedback) {
  Apply(fmRegularExpression, QStringLiteral("0x10("));
  EXPECT_FALSE(Filter().Valid());
  EXPECT_TRUE(Filter().SyntaxError().contains(QStringLiteral("(5)"))) << Filter().SyntaxError().toStdString();
  EXPECT_EQ(VisibleRows(), 8);
  // Nested repetition over a long cell backtracks without end unless limited.
  FFrame.Rows().SetSourceName(1, QString(40, u'a') + u'b');
  Apply(fmRegularExpression, QStringLiteral("(a+)+[^ab|]"));
  EXPECT_FALSE(Filter().Valid());
  EXPECT_FALSE(Filter().EvalError().isEmpty());
  EXPECT_TRUE(Filter().SyntaxError().isEmpty());
  EXPECT_EQ(VisibleRows(), 8);
}

TEST_F(DataGridFilterTest, LuaFiltersReadTheRowsAndKeepTheirStateAcrossRowsAndPasses) {
  const struct {
    const char* text;
    int visible;
    bool valid;
    bool evalError;
  } cases[] = {
      {"CAN.ID == 0x103", 1, true, false},
      {"CAN.ID // 2 == 0x81 and CAN.Data:byte(1) & 1 == 1", 1, true, false},
      {"Motor.CAN.ID >= 0x106", 2, true, false},
      {"return", 0, true, false},
      {"if CAN.ID == 0x100 then error('first') end return false", 1, true, true},
      {"seen = (seen or 0) + 1 return seen > 4", 4, true, false},
      {"seen = (seen or 0) + 1 return seen > 4", 8, true, false},
      {"while true do end", 8, false, true},
      {"string.find(string.rep('a', 3000), string.rep('a-', 6) .. 'b')", 8, false, true},
      {"#string.rep('', 1 << 60) == 0 and CAN.ID == 0x103", 1, true, false},
      {"1 end os.exit() function filter() return 1", 8, false, false},
  };
  for (const auto& c : cases) {
    Apply(fmLuaExpression, QString::fromUtf8(c.text));
    EXPECT_EQ(Filter().Valid(), c.valid) << c.text;
    EXPECT_EQ(VisibleRows(), c.visible) << c.text;
    EXPECT_EQ(!Filter().EvalError().isEmpty(), c.evalError) << c.text << ": " << Filter().EvalError().toStdString();
  }
}

// A pass runs the filter for many rows in one protected call; each row's call still has the
// limits of its own: rows that each stay within them all run, one that does not ends the pass.
TEST_F(DataGridFilterTest, EveryRowOfAPassHasTheLimitsOfItsOwnCall) {
  // A stopped clock, or one whose every reading is a quarter of a call's deadline later.
  int64_t now = 0;
  int64_t step = 0;
  Filter().Lua().Clock = [&] { return now += step; };
  const struct {
    const char* what;
    int64_t step;
    const char* text;
    bool valid;
    int visible;
  } cases[] = {
      // 8 rows of 4,000,000 instructions each: together past the ceiling of one call.
      {"work", 0, "for i = 1, 4000000 do end return CAN.ID >= 0x104", true, 4},
      // Two checks of the deadline a row: together past one call's deadline.
      {"deadline", TLuaFilterState::kTimeLimitNs / 4, "for i = 1, 80 do end return CAN.ID >= 0x104", true, 4},
      {"work of one row", 0, "if CAN.ID == 0x104 then for i = 1, 20000000 do end end return true", false, 8},
      {"deadline of one row", TLuaFilterState::kTimeLimitNs / 4,
       "if CAN.ID == 0x104 then while true do end end return true", false, 8},
      {"memory of one row", 0, "if CAN.ID == 0x104 then local t = {} while true do t[#t + 1] = {} end end return true",
       false, 8},
  };
  for (const auto& c : cases) {
    step = c.step;
    Apply(fmLuaExpression, QString::fromUtf8(c.text));
    EXPECT_EQ(Filter().Valid(), c.valid) << c.what << ": " << Filter().EvalError().toStdString();
    EXPECT_EQ(VisibleRows(), c.visible) << c.what;
    if (!c.valid) {
      EXPECT_EQ(Filter().EvalError(), UIString(KXID_LUA_CALL_STOPPED)) << c.what;
    }
  }
  // The state goes on as before.
  Apply(fmLuaExpression, QStringLiteral("CAN.ID == 0x103"));
  EXPECT_TRUE(Filter().Valid());
  EXPECT_EQ(VisibleRows(), 1);
  EXPECT_LT(Filter().Lua().MemoryInUse(), TLuaFilterState::kDefaultMemoryLimit / 2);
}

// A filter that calls nothing finds the values of a pass in the tables it reads them from; it
// must meet rows of changing layouts, failing rows and Escape as the same filter with a call
// does, and once the pass ended, whatever ended it, nothing of that stays: names and fields
// read-only as before, nothing in SANDBOX or the objects' own tables.
TEST_F(DataGridFilterTest, AFilterThatCallsNothingMeetsTheRowsAsAnyOtherAndLeavesNoTraceOfItsPass) {
  // A second source's rows between the first's: the layout changes from row to row.
  std::vector<TCANMessage> gear = FilterTestFrames(1100);
  for (TCANMessage& frame : gear) frame.dwID += 3;
  FFrame.Rows().SetSourceName(2, QStringLiteral("Gear"));
  ASSERT_TRUE(FFrame.Add(CANGridTestData(gear, 5), 2));
  const int allRows = VisibleRows();
  ASSERT_EQ(allRows, 1108);
  const auto expectNoTrace = [&](const char* after) {
    Filter().AbortCheck = nullptr;
    Apply(fmLuaExpression,
          QStringLiteral("return rawget(_ENV, 'CAN') == nil and rawget(_ENV, 'Row') == nil and rawget(_ENV, 'Gear') "
                         "== nil and rawget(CAN, 'ID') == nil and rawget(Row.Sources.Gear.CAN, 'ID') == nil"));
    EXPECT_EQ(VisibleRows(), allRows) << after << ": " << Filter().EvalError().toStdString();
    for (const char* write : {"CAN.ID = 1 return true", "Row = 1 return true", "Gear.CAN.DLC = 1 return true"}) {
      Apply(fmLuaExpression, QString::fromLatin1(write));
      EXPECT_FALSE(Filter().EvalError().isEmpty()) << after << ": " << write;
    }
  };
  const struct {
    const char* text;
    bool escape;
  } cases[] = {
      {"CAN.ID % 3 == 1", false},
      {"return Gear.CAN.ID > 0x104 or Motor.CAN.ID == 0x101 and CAN.DLC == 1", false},
      {"Row.Sources.Gear.CAN.ID == 0x103 or CAN.ID < 0x102 and not CAN.IDE", false},
      {"CAN.ID > 0x200 and CAN.ID + CAN.Nothing > 0", false},
      {"CAN.ID % 2 == 0", true},
  };
  for (const auto& c : cases) {
    int asked = 0;
    Filter().AbortCheck = [&] { return c.escape && ++asked == 1; };
    Apply(fmLuaExpression, QString::fromLatin1(c.text));
    const int visible = VisibleRows();
    const QString error = Filter().EvalError();
    expectNoTrace(c.text);
    Filter().AbortCheck = [&] { return c.escape && ++asked == 2; };
    QString withCall = QString::fromLatin1(c.text);
    withCall.replace(QStringLiteral("return "), QString()).prepend(QStringLiteral("tostring(1) and "));
    Apply(fmLuaExpression, withCall);
    EXPECT_EQ(VisibleRows(), visible) << c.text;
    EXPECT_EQ(Filter().EvalError(), error) << c.text;
  }
}

// A frame of 2600 CAN rows whose length, kind and data bytes vary from row to row, and what a
// Lua filter shows of them. The runs of rows one loop in Lua meets begin at the second row, 16
// rows long and twice as long each time up to 1024: rows 1-16, 17-48, 49-112, 113-240, 241-496,
// 497-1008, 1009-2032, 2033-2599.
class LuaFilterRunsTest : public ::testing::Test {
 protected:
  static constexpr int kRows = 2600;
  void SetUp() override {
    RegisterCANGridColumns();
    RegisterProxyClassesInProgramOrder();
    std::vector<TCANMessage> frames = FilterTestFrames(kRows);
    for (int i = 0; i < kRows; ++i) {
      frames[size_t(i)].wDLC = uint16_t(i % 9);
      frames[size_t(i)].bIDE = uint8_t(i % 3 == 0);
      for (int k = 1; k < 8; ++k) frames[size_t(i)].byarData[k] = uint8_t(i + k);
    }
    FFrame.Rows().SetSourceName(1, QStringLiteral("Motor"));
    ASSERT_TRUE(FFrame.Add(CANGridTestData(frames), 1));
    Filter().SetEnabled(true);
    Filter().SetMode(fmLuaExpression);
    // No run ends for the time it took, however slow the machine.
    Filter().Lua().Clock = StoppedLuaClock;
  }
  struct TOutcome {
    std::vector<bool> Shown;
    bool Valid;
    QString Error;
    int64_t RowsInRuns;  // the rows the pass met in loops in Lua
  };
  TOutcome Run(const QString& text) {
    const int64_t before = Filter().Lua().RowsMetInBatches();
    Filter().SetText(text);
    Filter().UpdateFiltering();
    TOutcome outcome{{}, Filter().Valid(), Filter().EvalError(), Filter().Lua().RowsMetInBatches() - before};
    for (int64_t p = 0; p < FFrame.Rows().RowCount(); ++p)
      outcome.Shown.push_back(Filter().IsRowVisible(FFrame.Rows().RowId(p)));
    return outcome;
  }
  // The same filter met row by row: a call in front of it keeps it out of runs.
  static QString RowByRow(const QString& text) {
    QString rowByRow = text;
    return rowByRow.replace(QStringLiteral("return "), QString()).prepend(QStringLiteral("tostring(1) and "));
  }
  void ExpectAsRowByRow(const QString& text, const TOutcome& inRuns) {
    const TOutcome byRow = Run(RowByRow(text));
    EXPECT_EQ(byRow.RowsInRuns, 0) << text.toStdString();
    EXPECT_EQ(inRuns.Valid, byRow.Valid) << text.toStdString();
    EXPECT_EQ(inRuns.Error.toStdString(), byRow.Error.toStdString()) << text.toStdString();
    EXPECT_EQ(inRuns.Shown, byRow.Shown) << text.toStdString();
  }
  TDataGridFilter& Filter() { return FFrame.RowFilter(); }
  TDataGridFrame FFrame;
};

// A filter that calls nothing meets runs of rows of one layout in one loop in Lua. Whatever it
// reads and however a row ends, the rows it shows, its message and the row that failed are
// those of the same filter met row by row.
TEST_F(LuaFilterRunsTest, ARunOfRowsInLuaShowsWhatTheRowByRowWayShows) {
  // A row's id is 0x100 + its position; the row that fails shows and the pass goes on.
  const auto failingAt = [](int position) {
    return QStringLiteral("CAN.ID == %1 and CAN.ID // 0 == 0 or CAN.ID % 7 == 0").arg(0x100 + position);
  };
  std::vector<QString> texts = {
      QStringLiteral("CAN.ID % 2 == 0"),
      QStringLiteral("nil"),
      QStringLiteral("CAN.ID > 0x700 and nil or CAN.ID < 0x110 or false"),
      QStringLiteral("CAN.ID"),
      QStringLiteral("CAN.DLC == 3 or CAN.DataLength > 7"),
      QStringLiteral("CAN._Valid and CAN.ID % 5 == 1"),
      // Values read by a call, row by row.
      QStringLiteral("CAN.IDE == false and CAN.ID % 4 == 0"),
      QStringLiteral("CAN.Data > '\\5' and CAN.ID % 3 == 0"),
      QStringLiteral("Row.Sources.Motor.CAN.ID % 7 == 0"),
      QStringLiteral("CAN.ID .. '' == '1000' or CAN.ID .. 'x' < '102'"),
      // Fields that join in the middle of the pass.
      QStringLiteral("CAN.ID >= 0x500 and CAN.DLC == 1 or CAN.ID >= 0x900 and CAN.CRC == 0 and CAN.DLC == 2"),
      QStringLiteral("Row.TimeStamp >= 0 and CAN.ID % 6 == 0"),
      QStringLiteral("Nothing == nil and CAN.ID % 8 == 0"),
      // A global's fields read otherwise than by a name after it.
      QStringLiteral("CAN['DLC'] == 2 and CAN.ID % 3 == 0 or CAN . ID == 0x105"),
      QStringLiteral("CAN.ID.x == nil"),
      // A value a filter stored, which may be of any size.
      QStringLiteral("stored .. CAN.ID == 'x1000' or CAN.ID % 14 == 0"),
      // Names the loop has for itself, and arguments it is not given.
      QStringLiteral("_kx_i == 1 or CAN.ID % 9 == 0"),
      QStringLiteral("... == nil and CAN.ID % 10 == 0"),
      QStringLiteral("return CAN.ID % 11 == 0"),
      QStringLiteral("--[[ one\n]] -- two\nreturn CAN.ID % 12 == 0 -- three"),
      QStringLiteral("(CAN.ID == 0x358 or CAN.ID == 0x359) and CAN.ID // 0 == 0 or CAN.ID % 7 == 0"),
      QStringLiteral("CAN.ID % 7 == 0 or\nCAN.ID == 0x400 and {} < 1"),
      QStringLiteral("CAN.ID % 7 == 0 or\nCAN.ID == 0x400 and CAN.Nothing + 1 > 0"),
      QStringLiteral("CAN.ID % 7 == 0 or CAN.ID == 0x400 and -CAN.Data"),
      QStringLiteral("CAN.ID % 13 == 0 or CAN.ID == 0x400 and ") + QStringLiteral("CAN.ID + ").repeated(700) +
          QStringLiteral("0 < 0"),
  };
  Run(QStringLiteral("stored = 'x' return true"));
  for (const int position : {0, 1, 2, 16, 17, 497, 700, 1008, 1009, 2032, 2033, 2599})
    texts.push_back(failingAt(position));
  for (const QString& text : texts) {
    const TOutcome inRuns = Run(text);
    EXPECT_TRUE(Filter().SyntaxError().isEmpty()) << text.toStdString();
    ExpectAsRowByRow(text, inRuns);
  }
  // What the row by row way gives for a failing row, for the record.
  const TOutcome failed = Run(failingAt(700));
  EXPECT_TRUE(failed.Valid);
  EXPECT_EQ(failed.Error.toStdString(), "filter:1: attempt to divide by zero");
  EXPECT_TRUE(failed.Shown[700]);
  EXPECT_FALSE(failed.Shown[699] || failed.Shown[701]);
  EXPECT_TRUE(failed.Shown[696] && failed.Shown[703]);  // 0x100 + 696 = 7 * 136
  EXPECT_GT(failed.RowsInRuns, kRows * 9 / 10);
}

// A filter that calls the string methods byte, sub, len, find (with a plain pattern) or format
// meets runs too, and shows what it shows row by row; any other call, a pattern or a value read
// by a call sends the row the per-row way.
TEST_F(LuaFilterRunsTest, AFilterWithStringMethodsMeetsRunsAndShowsWhatTheRowByRowWayShows) {
  const struct {
    const char* text;
    bool runs;
  } cases[] = {
      {"(CAN.Data:byte(1) or 0) % 3 == 0", true},
      {"CAN.Data:byte(1, 2) == 5 or CAN.Data:byte(-1) == 9 or CAN.Data:byte(0) ~= nil", true},
      {"CAN.Data:sub(2, 3) == '\\4\\5' or CAN.Data:len() == 8 and CAN.ID % 5 == 0", true},
      {"CAN.Data:find('\\7', 1, true) == 3 or CAN.Data:find('\\9') == 2", true},
      {"('%02X'):format(CAN.ID):sub(-1) == 'F' or ('%q'):format(CAN.Data):len() > 20", true},
      {"CAN.Data .. CAN.Data:sub(1, 1) < '\\3' or #CAN.Data == 1", true},
      {"CAN.ID == 0x400 and CAN.Data:byte({}) or CAN.ID % 7 == 0", true},
      {"CAN.ID >= 0x900 and CAN.Data:byte(2) == 3 or CAN.ID % 11 == 0", true},
      {"CAN['DLC'] == 2 and CAN.Data:len() == 2", true},
      {"CAN.Data:byte(1) == 1 and nil", true},
      {"CAN.Data:find('[\\1-\\3]') ~= nil", false},
      {"CAN.Data:upper() ~= ''", false},
      {"CAN.IDE ~= nil and CAN.Data:byte(1) == 3", false},
      {"Motor.CAN.Data:byte(1) == 2", false},
      {"CAN.ID:byte(1) == 1", false},
      {"('%100d'):format(CAN.ID) == ''", false},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    const TOutcome inRuns = Run(text);
    EXPECT_TRUE(Filter().SyntaxError().isEmpty()) << c.text;
    EXPECT_EQ(inRuns.RowsInRuns > kRows * 9 / 10, c.runs) << c.text << ": " << inRuns.RowsInRuns;
    EXPECT_TRUE(c.runs || inRuns.RowsInRuns == 0) << c.text;
    ExpectAsRowByRow(text, inRuns);
  }
}

// A run's string calls charge what they will do before they do it: one call beyond a row's share
// of a run sends its row the per-row way; calls that together pass a run's share end runs sooner;
// a run that has run a tenth of a second does too, so that the rows' deadline holds; Escape is
// asked at every 1024th row; a full memory ends the pass as row by row.
TEST_F(LuaFilterRunsTest, TheLimitsOfARowHoldForRunsWithStringCalls) {
  // 50 times 400 bytes: scanning it is beyond a call's share in a run, its length is not.
  const QString longText = QStringLiteral("(") +
                           (QStringLiteral("'") + QString(400, u'x') + QStringLiteral("'..")).repeated(50) +
                           QStringLiteral("'')");
  const struct {
    QString text;
    bool runs;
  } work[] = {
      {longText + QStringLiteral(":find('y', 1, true) == nil and CAN.Data:byte(1) == 3"), false},
      {longText + QStringLiteral(":len() > 0 and CAN.Data:byte(1) == 3"), true},
      {QStringLiteral("('%d %d %d %d %d %d %d %d'):format(CAN.ID, 1, 2, 3, 4, 5, 6, CAN.DLC):len() > 20"), true},
  };
  for (const auto& c : work) {
    const TOutcome inRuns = Run(c.text);
    EXPECT_TRUE(inRuns.Valid) << inRuns.Error.toStdString();
    EXPECT_EQ(inRuns.RowsInRuns > kRows * 9 / 10, c.runs) << c.text.left(40).toStdString() << ": " << inRuns.RowsInRuns;
    EXPECT_TRUE(c.runs || inRuns.RowsInRuns == 0) << c.text.left(40).toStdString();
    ExpectAsRowByRow(c.text, inRuns);
  }

  // A function the module added to the strings' library, reached through a field of a string,
  // runs where its work is counted: row by row, where this one meets the ceiling.
  lua_State* L = Filter().Lua().L();
  ASSERT_EQ(luaL_loadstring(L, "string.spin = function() local n = 0 while n < 20000000 do n = n + 1 end return 1 end"),
            LUA_OK);
  ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK);
  const QString spin = QStringLiteral(
      "#CAN.Data >= 0 and (CAN.ID == 0x400 and ({['byte'] = CAN.Data.spin}):byte() == 1 or CAN.ID % 7 == 0)");
  const TOutcome spun = Run(spin);
  EXPECT_FALSE(spun.Valid);
  EXPECT_EQ(spun.Error, UIString(KXID_LUA_CALL_STOPPED));
  ExpectAsRowByRow(spin, spun);
  lua_getglobal(L, "string");
  lua_pushnil(L);
  lua_setfield(L, -2, "spin");
  lua_pop(L, 1);

  // Time stands still until Escape is first asked (at row 1024), then each reading of the clock
  // is a quarter of a call's deadline later: a row of more than a few instructions then stops.
  bool timeRuns = false;
  int64_t now = 0;
  Filter().Lua().Clock = [&] { return timeRuns ? now += TLuaFilterState::kTimeLimitNs / 4 : now; };
  Filter().AbortCheck = [&] {
    timeRuns = true;
    return false;
  };
  const QString lengths = QStringLiteral("CAN.Data:len() * 8 == ") + QStringLiteral("CAN.Data:len() + ").repeated(7) +
                          QStringLiteral("CAN.Data:len()");
  for (const QString& text : {lengths, RowByRow(lengths)}) {
    timeRuns = false;
    const TOutcome outcome = Run(text);
    EXPECT_FALSE(outcome.Valid) << text.toStdString();
    EXPECT_EQ(outcome.Error, UIString(KXID_LUA_CALL_STOPPED)) << text.toStdString();
    EXPECT_EQ(outcome.Shown, std::vector<bool>(kRows, true)) << text.toStdString();
  }
  Filter().Lua().Clock = StoppedLuaClock;

  const QString dataByte = QStringLiteral("CAN.Data:byte(1) == 3");
  for (const QString& text : {dataByte, RowByRow(dataByte)}) {
    int asked = 0;
    Filter().AbortCheck = [&asked] { return ++asked == 2; };
    const TOutcome outcome = Run(text);
    EXPECT_EQ(asked, 2) << text.toStdString();
    EXPECT_FALSE(outcome.Valid) << text.toStdString();
    EXPECT_EQ(outcome.Error, UIString(KXID_FILTER_STOPPED_BY_ESCAPE)) << text.toStdString();
  }
  Filter().AbortCheck = nullptr;

  // The state's memory held by a string a filter keeps, but for a few bytes, once the filter
  // compiled: its pass ends at the memory ceiling.
  const auto keep = [L](const char* bytes, size_t size) {
    lua_getglobal(L, "SANDBOX");
    lua_pushlstring(L, bytes, size);
    lua_setfield(L, -2, "kept");
    lua_pop(L, 1);
  };
  for (const QString& text : {dataByte, RowByRow(dataByte)}) {
    Run(text);
    keep("", 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    constexpr size_t kFreeBytes = 64;
    const std::string kept(TLuaFilterState::kDefaultMemoryLimit - Filter().Lua().MemoryInUse() - kFreeBytes, 'x');
    keep(kept.data(), kept.size());
    Filter().FilterNodes();
    EXPECT_FALSE(Filter().Valid()) << text.toStdString();
    EXPECT_EQ(Filter().EvalError(), UIString(KXID_LUA_CALL_STOPPED)) << text.toStdString();
    EXPECT_EQ(FFrame.Model()->rowCount(), kRows) << text.toStdString();
    keep("", 0);
  }
  EXPECT_GT(Run(dataByte).RowsInRuns, kRows * 9 / 10);
}

TEST_F(DataGridFilterTest, LuaFiltersMeetTheRowsInTimeOrderOnAGridSortedByAnotherColumn) {
  TDataGridRows& rows = FFrame.Rows();
  int32_t idColumn = -1;
  for (int32_t c = 0; c < rows.ColumnCount() && idColumn < 0; ++c)
    if (rows.CellText(0, c) == QStringLiteral("0x100") && rows.CellText(1, c) == QStringLiteral("0x101")) idColumn = c;
  ASSERT_GE(idColumn, 0);
  FFrame.SortBy(idColumn, true);
  ASSERT_EQ(rows.CellText(0, idColumn), QStringLiteral("0x107"));
  const auto shownIDs = [&] {
    QStringList ids;
    for (int row = 0; row < VisibleRows(); ++row) ids << rows.CellText(FFrame.Model()->GridRow(row), idColumn);
    return ids;
  };
  // The first two rows the filter meets are the two earliest; the header's order comes back after.
  Apply(fmLuaExpression, QStringLiteral("met = (met or 0) + 1 return met <= 2"));
  EXPECT_EQ(shownIDs(), QStringList({"0x101", "0x100"}));
  Apply(fmLuaExpression, QStringLiteral("if CAN.ID == 0x100 then order = '' end order = order .. CAN.Data:byte(1) "
                                        "return CAN.ID == 0x107 and order == '01234567'"));
  EXPECT_EQ(shownIDs(), QStringList({"0x107"})) << Filter().EvalError().toStdString();
}

TEST_F(DataGridFilterTest, ScriptsShowAndHideOtherRowsAndHandlesOfClearedRowsNameNone) {
  Apply(fmLuaExpression,
        QStringLiteral("if Row.IsFirst then first = Row.RowId end if Row.IsLast then set_row_visible(first, false) end "
                       "return true"));
  EXPECT_EQ(VisibleRows(), 7);
  Apply(fmOff, QString());
  FFrame.Clear();
  EXPECT_EQ(VisibleRows(), 0);
  ASSERT_TRUE(FFrame.Add(CANGridTestData(FilterTestFrames(2)), 1));
  Apply(fmLuaExpression, QStringLiteral("not row_is_first(first) and set_row_visible(first, false) == nil"));
  EXPECT_EQ(VisibleRows(), 2) << Filter().EvalError().toStdString() << Filter().SyntaxError().toStdString();
}

// Escape, asked at every 1024th row, ends a pass as a ceiling does.
TEST_F(DataGridFilterTest, EscapeAtA1024thRowStopsThePassAndLeavesEveryRowVisible) {
  ASSERT_TRUE(FFrame.Add(CANGridTestData(FilterTestFrames(3000)), 1));
  int asked = 0;
  Filter().AbortCheck = [&asked] { return ++asked == 2; };
  Apply(fmLuaExpression, QStringLiteral("seenRows = (seenRows or 0) + 1 return false"));
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(Filter().Valid());
  EXPECT_FALSE(Filter().EvalError().isEmpty());
  EXPECT_EQ(VisibleRows(), 3008);
  const TLuaCallResult seen = RunLuaFilter(Filter().Lua(), QStringLiteral("seenRows == 2048"));
  EXPECT_TRUE(seen.Ok && seen.Truthy);
}

TEST_F(DataGridFilterTest, NewRowsAreFilteredAsTheyArrive) {
  Apply(fmLuaExpression, QStringLiteral("CAN.ID % 2 == 0"));
  EXPECT_EQ(VisibleRows(), 4);
  ASSERT_TRUE(FFrame.Add(CANGridTestData(FilterTestFrames(3)), 1));
  EXPECT_EQ(VisibleRows(), 6);
}

// Without collecting, a source's new rows take the place of its old ones, and they are filtered
// as well as rows that come in beside the old ones.
TEST_F(DataGridFilterTest, RowsThatReplaceTheirSourcesRowsAreFilteredToo) {
  FFrame.SetCollect(false);
  Apply(fmText, QStringLiteral("0x101"));
  ASSERT_EQ(VisibleRows(), 1);
  ASSERT_TRUE(FFrame.Add(CANGridTestData(FilterTestFrames(8)), 1));
  EXPECT_EQ(FFrame.Rows().RowCount(), 8);
  EXPECT_EQ(VisibleRows(), 1);
}

// Built-in work on large operands ends as an endless loop does, whatever it is made of.
TEST_F(DataGridFilterTest, AFilterOfHeavyBuiltInWorkEndsWithTheLimitAndEveryRowShows) {
  for (const char* text : {"local s = string.rep('x', 1 << 24) while true do local t = s:upper() end",
                           "local t = {} for i = 1, 1 << 12 do t[i] = i end while true do table.sort(t) end"}) {
    Apply(fmLuaExpression, QString::fromLatin1(text));
    EXPECT_FALSE(Filter().Valid()) << text;
    EXPECT_EQ(Filter().EvalError(), UIString(KXID_LUA_CALL_STOPPED)) << text;
    EXPECT_EQ(VisibleRows(), 8) << text;
  }
}

// Sorting a small table in a loop: no ceiling ends it before the deadline, so Escape must.
constexpr const char* kLongRunningFilter =
    "local t = {} for i = 1, 1 << 12 do t[i] = i end while true do table.sort(t) end";

TEST_F(DataGridFilterTest, EscapeEndsAFilterThatRunsNotOnlyAPassBetweenRows) {
  int asked = 0;
  Filter().AbortCheck = [&asked] { return ++asked > 0; };
  Apply(fmLuaExpression, QString::fromLatin1(kLongRunningFilter));
  // Eight rows: the pass itself never asks, the running filter does.
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(Filter().Valid());
  EXPECT_EQ(Filter().EvalError(), UIString(KXID_FILTER_STOPPED_BY_ESCAPE));
  EXPECT_EQ(VisibleRows(), 8);
}

// Looking at Escape lets events through: data that arrives then waits until the filter ended,
// since the filter reads the rows it would change.
TEST_F(DataGridFilterTest, DataThatArrivesWhileAFilterRunsWaitsForItsEnd) {
  int64_t rowsWhileRunning = -1;
  Filter().AbortCheck = [&] {
    if (rowsWhileRunning < 0) {
      EXPECT_TRUE(FFrame.Add(CANGridTestData(FilterTestFrames(3)), 1));
      rowsWhileRunning = FFrame.Rows().RowCount();
    }
    return false;
  };
  Apply(fmLuaExpression, QString::fromLatin1(kLongRunningFilter));
  EXPECT_EQ(rowsWhileRunning, 8);
  EXPECT_EQ(Filter().EvalError(), UIString(KXID_LUA_CALL_STOPPED));
  EXPECT_EQ(FFrame.Rows().RowCount(), 8);
  QCoreApplication::processEvents();
  EXPECT_EQ(FFrame.Rows().RowCount(), 11);
  EXPECT_EQ(VisibleRows(), 11);
}

}  // namespace
