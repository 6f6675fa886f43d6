// SPDX-License-Identifier: GPL-3.0-or-later
// Filters come from files and other users' settings: they must reach nothing but the row, run
// nothing while they compile, and end within the state's ceilings.

#include "buselements/tests/lua_test_support.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// The comparison has to run without error as well, so a hidden name must read as nil and not
// raise. Functions are tried by more than one way: string.dump through the table, through rawget
// and through the methods of a string value.
TEST(LuaSandbox, FiltersReachNoLibraryOfTheSystemNorAnyLoader) {
  TRecordingGridHost host;
  TLuaFilterState state(&host);
  // With a failed module no filter would compile, and the loop below would tell nothing about the
  // names.
  ASSERT_EQ(state.ModuleError(), QString());
  for (const char* name : {"io", "os", "package", "debug", "load", "dofile", "loadfile", "require", "string.dump",
                           "getmetatable", "setmetatable", "collectgarbage", "coroutine", "_G", "print", "SANDBOX",
                           "rawget(string, 'dump')", "('').dump", "filter"}) {
    const TLuaCallResult result = RunLuaFilter(state, QStringLiteral("%1 == nil").arg(QLatin1String(name)));
    EXPECT_TRUE(result.Ok && result.Truthy) << name << ": " << result.Error.toStdString();
  }
}

// Being read-only must not get in the way of reading: pairs(string) still has to yield names. The
// assignment to string.upper has to fail inside pcall and leave the function in place.
TEST(LuaSandbox, WhatFiltersMayUseIsThereAndReadOnly) {
  TRecordingGridHost host;
  TLuaFilterState state(&host);
  for (const char* text :
       {"string.upper('a') == 'A' and ('b'):upper() == 'B'", "math.max(1, 2) == 2",
        "table.concat({1, 2}, ',') == '1,2'", "utf8.char(0x2713) == '\\u{2713}'", "select('#', 1, 2) == 2",
        "not pcall(error, 'x')", "select(2, xpcall(error, function(m) return 'seen ' .. m end, 'x')) == 'seen x'",
        "(function() for name in pairs(string) do return name end end)() ~= nil",
        "not pcall(function() string.upper = nil end) and string.upper ~= nil"}) {
    const TLuaCallResult result = RunLuaFilter(state, QString::fromUtf8(text));
    EXPECT_TRUE(result.Ok && result.Truthy) << text << ": " << result.Error.toStdString();
  }
}

// Before the sandbox the text was pasted into a function of the program's and ran on compiling.
TEST(LuaSandbox, AFilterTextThatClosesAFunctionEarlyIsASyntaxErrorAndRunsNothing) {
  const QTemporaryDir folder;
  const QString marker = folder.filePath(QStringLiteral("x"));
  TRecordingGridHost host;
  TLuaFilterState state(&host);
  // Pasted into a function body, the first "end" would close that function and leave the
  // assignment and the command as code of the chunk. Compiled by itself, the same "end" is a
  // syntax error.
  const QString text =
      QStringLiteral("1 end planted = true os.execute(\"touch %1\") function filter() return 1").arg(marker);
  const QString error = state.CompileFilter(text);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(state.HasFilter());
  EXPECT_FALSE(QFile::exists(marker));
  // The lookup goes to the state's globals, not the sandbox, and pushes a value that the next line
  // pops.
  EXPECT_EQ(lua_getglobal(state.L(), "planted"), LUA_TNIL);
  lua_pop(state.L(), 1);
}

// The loops around pcall and xpcall check that a reached limit can't be caught and outlived by the
// filter itself. The string of 2^30 bytes is refused as a single request, while the tables reach
// the memory limit in small steps.
TEST(LuaSandbox, EndlessAndGreedyFiltersEndWithTheirFeedbackAndLeaveTheStateUsable) {
  const struct {
    const char* text;
    bool stoppedByInstructions;
  } cases[] = {
      {"while true do end", true},
      {"while true do pcall(function() while true do end end) end", true},
      {"while true do xpcall(function() while true do end end, function(m) return m end) end", true},
      {"string.rep('x', 2^30)", false},
      {"local t = {} while true do t[#t + 1] = {} end", false},
      {"local t = {} while true do pcall(function() t[#t + 1] = string.rep('y', 4096) .. #t end) end", false},
  };
  TRecordingGridHost host;
  TLuaFilterState state(&host);
  // The time limit has to stay out of these cases, since the first three must end with the
  // instruction count in their message.
  state.Clock = StoppedLuaClock;
  for (const auto& c : cases) {
    const TLuaCallResult result = RunLuaFilter(state, QString::fromUtf8(c.text));
    EXPECT_FALSE(result.Ok) << c.text;
    EXPECT_TRUE(result.LimitHit) << c.text << ": " << result.Error.toStdString();
    if (c.stoppedByInstructions)
      EXPECT_TRUE(result.Error.contains(QStringLiteral("10,000,000"))) << result.Error.toStdString();
    else
      EXPECT_FALSE(result.Error.isEmpty());
    // The same state has to go on serving filters, and the stopped filter's memory has to be
    // released, or one greedy text would spoil the ones after it.
    const TLuaCallResult after = RunLuaFilter(state, QStringLiteral("1 + 1 == 2"));
    EXPECT_TRUE(after.Ok && after.Truthy) << "after " << c.text << ": " << after.Error.toStdString();
    EXPECT_LT(state.MemoryInUse(), TLuaFilterState::kDefaultMemoryLimit / 2) << c.text;
  }
}

// Ends the test binary when a case runs far past its bound: a runaway case then fails at once
// instead of holding the suite for hours.
class TRunawayWatch {
 public:
  // The thread waits for the finished flag and aborts the process if the limit passes first. The
  // limit is copied into the lambda, because the constructor's parameter is gone while the thread
  // still waits.
  TRunawayWatch(std::chrono::seconds limit, std::string what)
      : FWhat(std::move(what)), FThread([this, limit] {
          std::unique_lock<std::mutex> lock(FMutex);
          // The flag is checked before waiting, so a watch destroyed before its thread gets here
          // is not missed. The result is false when the time ran out with the flag still unset.
          if (!FDone.wait_for(lock, limit, [this] { return FFinished; })) {
            std::fprintf(stderr, "still running after %lld s: %s\n", static_cast<long long>(limit.count()),
                         FWhat.c_str());
            // Another thread can't unwind a call that is stuck in C code, so ending the process is
            // what remains.
            std::abort();
          }
        }) {}
  // The flag is set under the mutex, so the waiting thread can't miss it between its check and its
  // sleep. The join has to come before the members that the thread uses are destroyed.
  ~TRunawayWatch() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FFinished = true;
    }
    FDone.notify_one();
    FThread.join();
  }

 private:
  std::string FWhat;
  std::mutex FMutex;
  std::condition_variable FDone;
  bool FFinished = false;
  // Declared last, so the mutex, the condition and the flag exist before the thread starts to use
  // them.
  std::thread FThread;
};

// The deadline on a clock of the test's own, which jumps from 0 to `later` after its first
// reading: a call ends at its first check at or past the deadline, and not before it.
TEST(LuaSandbox, ACallEndsAtItsFirstCheckPastItsDeadline) {
  // The bound is inclusive: one nanosecond before the deadline the counting loop finishes, at the
  // deadline itself a call is stopped. The forms with utf8.len and table.sort spend most of their
  // time in built-in functions, where the check has to take effect too.
  constexpr int64_t kDeadline = TLuaFilterState::kTimeLimitNs;
  const struct {
    int64_t later;
    const char* text;
    bool stopped;
  } cases[] = {
      {kDeadline - 1, "local n = 0 for i = 1, 100000 do n = n + 1 end return n == 100000", false},
      {kDeadline, "while true do end", true},
      {kDeadline, "local s = string.rep('x', 1 << 20) while true do local n = utf8.len(s) end", true},
      {kDeadline, "local t = {} for i = 1, 64 do t[i] = i end while true do table.sort(t) end", true},
  };
  TRecordingGridHost host;
  TLuaFilterState state(&host);
  for (const auto& c : cases) {
    int readings = 0;
    // The first reading gives 0 and marks the start, later ones give the case's time. The lambda
    // refers to this pass's counter and case, so each pass sets a new one before running its
    // filter.
    state.Clock = [&readings, &c] { return readings++ == 0 ? 0 : c.later; };
    const TLuaCallResult result = RunLuaFilter(state, QString::fromUtf8(c.text));
    EXPECT_EQ(result.Ok, !c.stopped) << c.text << ": " << result.Error.toStdString();
    EXPECT_EQ(result.LimitHit, c.stopped) << c.text;
    if (!c.stopped) continue;
    EXPECT_EQ(result.Error, UIString(KXID_LUA_CALL_STOPPED)) << c.text;
    // The ceiling would have taken tens of thousands of checks.
    EXPECT_LE(readings, 3) << c.text;
  }
}

// Built-in work the instruction count does not see: each step of it grows with its operands.
// Every form ends with the limit's message; the watch only bounds a hang, since the deadline
// runs on the machine's clock here and a slow machine takes longer over one step.
TEST(LuaSandbox, BuiltInWorkOnLargeOperandsEndsWithinTheLimit) {
  // 1 << 24 bytes are 16 MiB, so one short Lua step copies or scans that much while the
  // instruction count barely moves.
  const char* const prefix = "local s = string.rep('x', 1 << 24) ";
  // In the comparison s and u have equal length and differ in the last byte, so the whole string
  // is read each time. The multiplication by 7919 scatters the numbers before the first sort. The
  // 900000 values stay below Lua's usual stack limit of 1,000,000 slots, so the calls run instead
  // of failing for lack of stack.
  const char* const forms[] = {
      "while true do local t = s .. s end",
      "while true do local t = s:upper() end",
      "while true do local t = s:lower() end",
      "while true do local t = s:reverse() end",
      "while true do local t = s:sub(2) end",
      "while true do local t = string.format('%s%s', s, s) end",
      "while true do local t = string.pack('s4', s) end",
      "while true do local n = utf8.len(s) end",
      "local u = s:sub(1, -2) .. 'y' while true do local same = s == u end",
      "local t = {} for i = 1, 1 << 19 do t[i] = (i * 7919) % 1000003 end while true do table.sort(t) end",
      "local t = {} for i = 1, 1 << 20 do t[i] = 'x' end while true do local c = table.concat(t) end",
      "local t = {} for i = 1, 900000 do t[i] = i end while true do local n = select('#', table.unpack(t)) end",
      "while true do local n = select('#', s:byte(1, 900000)) end",
  };
  constexpr auto kHangBound = std::chrono::seconds(60);
  TRecordingGridHost host;
  TLuaFilterState state(&host);
  for (const char* form : forms) {
    const QString text = QString::fromLatin1(prefix) + QString::fromLatin1(form);
    // Declared outside the block so that the watch ends with the filter call and doesn't count the
    // checks that follow.
    TLuaCallResult result;
    {
      const TRunawayWatch watch(kHangBound, form);
      result = RunLuaFilter(state, text);
    }
    EXPECT_FALSE(result.Ok) << form;
    EXPECT_TRUE(result.LimitHit) << form;
    EXPECT_EQ(result.Error, UIString(KXID_LUA_CALL_STOPPED)) << form;
    const TLuaCallResult after = RunLuaFilter(state, QStringLiteral("#string.rep('y', 1000) == 1000"));
    EXPECT_TRUE(after.Ok && after.Truthy) << "after " << form << ": " << after.Error.toStdString();
    EXPECT_LT(state.MemoryInUse(), TLuaFilterState::kDefaultMemoryLimit / 2) << form;
  }
}

// The filter handles this error itself and goes on to return 2, so the call has to count as a
// success with no limit reached.
TEST(LuaSandbox, AnErrorAFilterCatchesItselfIsNoCeiling) {
  TRecordingGridHost host;
  TLuaFilterState state(&host);
  const TLuaCallResult result = RunLuaFilter(state, QStringLiteral("if pcall(error, 'x') then return 1 end return 2"));
  EXPECT_TRUE(result.Ok && result.Truthy && !result.LimitHit);
}

class LuaModuleFolder : public ::testing::Test {
 protected:
  // The file takes the module's name, and a second call in the same test replaces the earlier
  // content.
  void Plant(const QString& folder, const QByteArray& code) {
    QFile file(QDir(folder).filePath(QStringLiteral("Korvex.lua")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(code);
  }
  QTemporaryDir FFolder;
};

// Lua's own search path starts with the working folder, and LUA_PATH from the environment.
TEST_F(LuaModuleFolder, AModulePlantedInTheWorkingFolderOrTheLuaPathDoesNotRun) {
  Plant(FFolder.path(), "planted = true SANDBOX = { filter_reset = 'planted' }");
  const QString before = QDir::currentPath();
  // The folder and both variables must be in place before the state is built, since Lua reads its
  // path variables when the package library opens. They are put back directly afterwards, because
  // they hold for the whole process and would reach later tests.
  ASSERT_TRUE(QDir::setCurrent(FFolder.path()));
  qputenv("LUA_PATH", (FFolder.path() + QStringLiteral("/?.lua")).toUtf8());
  qputenv("LUA_PATH_5_3", (FFolder.path() + QStringLiteral("/?.lua")).toUtf8());
  TRecordingGridHost host;
  TLuaFilterState state(&host);
  QDir::setCurrent(before);
  qunsetenv("LUA_PATH");
  qunsetenv("LUA_PATH_5_3");
  EXPECT_EQ(lua_getglobal(state.L(), "planted"), LUA_TNIL);
  lua_pop(state.L(), 1);
  // The planted module sets filter_reset to a string, so finding a function shows that another
  // module filled the sandbox.
  const TLuaCallResult result = RunLuaFilter(state, QStringLiteral("type(filter_reset) == 'function'"));
  EXPECT_TRUE(result.Ok && result.Truthy) << result.Error.toStdString();
}

TEST_F(LuaModuleFolder, AMissingOrFailingModuleLeavesAUsableStateWhoseFiltersSayWhy) {
  TRecordingGridHost host;
  {
    // The folder is still empty here. A correct text then fails for want of an environment, while
    // a wrong one still gets its syntax error with its position, so that is checked first.
    TLuaFilterState missing(&host, FFolder.path());
    EXPECT_FALSE(missing.ModuleError().isEmpty());
    EXPECT_EQ(missing.CompileFilter(QStringLiteral("1 == 1")),
              QStringLiteral("KxLua_setfunctionenvironment, environment not found"));
    EXPECT_TRUE(missing.CompileFilter(QStringLiteral("1 ==")).contains(QStringLiteral("filter:1:")));
  }
  // SANDBOX is already set when the error comes, yet the failure still has to be reported.
  Plant(FFolder.path(), "SANDBOX = {} error('broken module')");
  TLuaFilterState failing(&host, FFolder.path());
  EXPECT_TRUE(failing.ModuleError().contains(QStringLiteral("broken module"))) << failing.ModuleError().toStdString();
  // Loading the module runs under the instruction limit as well, so an endless one can't hang the
  // constructor.
  Plant(FFolder.path(), "while true do end");
  TLuaFilterState endless(&host, FFolder.path());
  EXPECT_TRUE(endless.ModuleError().contains(QStringLiteral("10,000,000")));
}

// Lua hands over the dump in pieces, so each one is appended; returning 0 tells it to go on.
int AppendChunkBytes(lua_State*, const void* bytes, size_t size, void* chunk) {
  static_cast<QByteArray*>(chunk)->append(static_cast<const char*>(bytes), static_cast<qsizetype>(size));
  return 0;
}

TEST_F(LuaModuleFolder, TheModuleIsLoadedAsTextOnly) {
  QByteArray bytecode;
  // A plain state compiles the chunk without running it, which leaves the function on the stack
  // for lua_dump.
  lua_State* plain = luaL_newstate();
  ASSERT_EQ(luaL_loadstring(plain, "planted = true SANDBOX = {}"), LUA_OK);
  lua_dump(plain, &AppendChunkBytes, &bytecode, 0);
  lua_close(plain);
  Plant(FFolder.path(), bytecode);
  TRecordingGridHost host;
  TLuaFilterState state(&host, FFolder.path());
  // Lua's refusal names the binary chunk; that planted is still nil shows that none of it ran.
  EXPECT_TRUE(state.ModuleError().contains(QStringLiteral("binary chunk"))) << state.ModuleError().toStdString();
  EXPECT_EQ(lua_getglobal(state.L(), "planted"), LUA_TNIL);
  lua_pop(state.L(), 1);
}

}  // namespace
