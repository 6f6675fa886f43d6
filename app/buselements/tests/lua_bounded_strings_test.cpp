// SPDX-License-Identifier: GPL-3.0-or-later
// The filters' string functions against Debian's interpreter: the same calls give the same
// results and errors, and calls whose work has no end stop at the instruction ceiling.

#include "buselements/tests/lua_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>

namespace {

// Every value as its type and, for strings, its bytes in hex, so zero bytes and line breaks
// travel; only string.byte and string.format of the library take part.
constexpr const char* kShow =
    "local function show(...) local n, t, out = select('#', ...), {...}, {} for i = 1, n do local v = t[i] "
    "if type(v) == 'string' then local h = {} for k = 1, #v do h[k] = string.format('%02x', string.byte(v, k)) end "
    "v = table.concat(h) end out[i] = type(t[i]) .. ':' .. tostring(v) end return table.concat(out, ',') end ";

// Each entry must be an expression, because both runs place it inside show(...). Work that needs
// statements is therefore wrapped in a function that is called on the spot, and a call meant to
// fail goes through pcall, which turns the error message into a value to compare. A call that
// returns nothing is counted with select('#', ...), as it would otherwise print an empty line.
const char* const kCalls[] = {
    R"(string.find('hello world', 'o w'))",
    R"(string.find('hello world', 'o', 6))",
    R"(string.find('hello', 'l', -2))",
    R"(string.find('hello', '', 10))",
    R"(string.find('hello', '', 6))",
    R"(string.find('abc', 'b', -10))",
    R"(string.find('abc', 'b', 1.0))",
    R"(string.find(12345, 34))",
    R"(string.find('a.b', '.', 1, true))",
    R"(string.find('a+b', '+', 1, true))",
    R"(string.find('a\0b\0c', 'b\0c'))",
    R"(string.find('a\0b', '[\0]'))",
    R"(string.find('key = value', '(%w+)%s*=%s*(%w+)'))",
    R"(string.find('  x', '^%s*'))",
    R"(string.find('x  ', '^%s*', 2))",
    R"(string.find('THE (quick) fox', '%((%a+)%)'))",
    R"(string.find('aaab', 'a-b'))",
    R"(string.find('hello', '()ll()'))",
    R"(string.find('aa', '()a%1'))",
    R"(string.match('2023-11-05T13:15:30Z', '(%d+)-(%d+)-(%d+)T'))",
    R"(string.match('hello', '.-(l+)(.*)'))",
    R"(string.match('  trim  ', '^%s*(.-)%s*$'))",
    R"(string.match('f(a(b)c) d', '%b()'))",
    R"(string.match('THE (quick) fox', '%f[%a]%a+', 5))",
    R"(string.match('hello world', '%f[%w]%w+$'))",
    R"(string.match('end', '%f[%z]'))",
    R"(string.find('a\0b', '%z'))",
    R"(string.match('x = "a" .. "b"', '(["\'])(.-)%1'))",
    R"(string.match('abc1', '[^%a]'))",
    R"(string.match('a1-b2', '[%d%-]+'))",
    R"(string.match('a]b', '[]]'))",
    R"(string.match('a-z', '[a%-z]+'))",
    R"(string.match('m-q', '[k-o]+'))",
    R"(string.match('ABCdef', '%u+'))",
    R"(string.match('abcDEF', '%U+'))",
    R"(string.match('0x1F', '^0[xX](%x+)$'))",
    R"(string.match('tab	here', '%c'))",
    R"(string.match('a,b;;c', '%p+', 3))",
    R"(string.match('hello', 'l?lo'))",
    R"(string.match('hello', 'x*'))",
    R"(string.match('hello', 'h.+o'))",
    R"(string.match('hello', 'h.+x'))",
    R"(string.match('a$b', '$b'))",
    R"(string.match('ab$', 'b$'))",
    R"(string.match('hello', '()'))",
    R"(string.match('hello', 'l', 10))",
    R"(string.match('abc', '((a)(b))'))",
    R"(string.match('a.b', '%.'))",
    R"(string.match('a\200b', '[\128-\255]'))",
    R"(string.match('aXb', '%w%W?%w'))",
    R"(string.match('1.5e3 rest', '^[+-]?%d+%.?%d*[eE]?%d*'))",
    R"((function() local t = {} for k, v in string.gmatch('a=1, b=2, c=3', '(%w+)=(%w+)') do t[#t + 1] = k .. v end return table.concat(t, ' ') end)())",
    R"((function() local t = {} for w in string.gmatch('abc', 'x*') do t[#t + 1] = '<' .. w .. '>' end return table.concat(t) end)())",
    R"((function() local t = {} for p in string.gmatch('hello', '()l') do t[#t + 1] = p end return table.concat(t, ' ') end)())",
    R"((function() local t = {} for w in string.gmatch('^a^a', '^a') do t[#t + 1] = w end return #t end)())",
    R"((function() local t = {} for w in ('one two  three'):gmatch('%a+') do t[#t + 1] = w end return table.concat(t, '|') end)())",
    R"(string.gsub('hello world', 'o', '0'))",
    R"(string.gsub('hello world', '(%w+)', '<%1>'))",
    R"(string.gsub('hello world', '%w+', '%0 %0', 1))",
    R"(string.gsub('abc', '', '-'))",
    R"(string.gsub('hello', 'l', {l = 'L'}))",
    R"(string.gsub('hello', '.', {h = 1, e = false}))",
    R"(string.gsub('hello', '(l)(l)', function(a, b) return b .. a end))",
    R"(string.gsub('hello', 'l', function() return nil end))",
    R"(string.gsub('hello', '()l', function(p) return p end))",
    R"(string.gsub('abc', '%w', '%%'))",
    R"(string.gsub('^^a', '^%^', 'x'))",
    R"(string.gsub('aaa', '^a', 'b'))",
    R"(string.gsub('hello world', 'o', '0', 0))",
    R"(string.gsub('hello world', 'o', '0', -1))",
    R"(string.gsub('abc', '.', '%0%0', 2.0))",
    R"(string.gsub('x', 'x', 5))",
    R"(string.gsub('hello', '', 'x', 3))",
    R"(string.gsub('abc', 'b*', '-'))",
    R"(('a,b'):gsub(',', ';'))",
    R"(string.rep('ab', 3))",
    R"(string.rep('ab', 3, ','))",
    R"(string.rep('x', 0))",
    R"(string.rep('x', -1))",
    R"(string.rep('', 5, ''))",
    R"(string.rep('', 3, '-'))",
    R"(string.rep('a', 1, ','))",
    R"(('x'):rep(4.0))",
    R"(#string.rep('abc', 100000, '-'))",
    R"(pcall(string.rep, 'x', 1.5))",
    R"(pcall(string.find, 'a', '%'))",
    R"(pcall(string.find, 'a', '[a'))",
    R"(pcall(string.find, 'a', '[a%'))",
    R"(pcall(string.find, 'a', '(a'))",
    R"(pcall(string.find, 'a', 'a)'))",
    R"(pcall(string.find, 'a', '%1'))",
    R"(pcall(string.find, 'a', '(a)%2'))",
    R"(pcall(string.find, 'a', '%0'))",
    R"(pcall(string.find, 'a', '%f'))",
    R"(pcall(string.find, 'a', '%fa'))",
    R"(pcall(string.find, 'a', '%b'))",
    R"(pcall(string.find, 'a', '%ba'))",
    R"(pcall(string.match, string.rep('a', 40), string.rep('(a)', 33)))",
    R"(pcall(string.match, string.rep('x', 300), string.rep('x?', 300)))",
    R"(pcall(string.gsub, 'abc', '%w', '%2'))",
    R"(pcall(string.gsub, 'abc', '%w', '%x'))",
    R"(pcall(string.gsub, 'abc', '%w', 'a%'))",
    R"(pcall(string.gsub, 'abc', 'b', true))",
    R"(pcall(string.gsub, 'hello', '.', {h = true}))",
    R"(pcall(string.gsub, 'hello', '(h', 'x'))",
    R"(pcall(string.find))",
    // The pure functions a run of rows may call, in the forms that take them there.
    R"(string.byte('abc', 2))",
    R"(('abc'):byte(-1))",
    R"(('abc'):byte(1, -1))",
    R"(select('#', ('abc'):byte(0)))",
    R"(select('#', ('abc'):byte(4)))",
    R"(select('#', ('abc'):byte(3, 1)))",
    R"(('abc'):byte(-10, 10))",
    R"(('abc'):byte(2.0))",
    R"(('abc'):byte('2'))",
    R"(('abc'):byte(nil, 2))",
    R"(('abc'):byte())",
    R"(('a\0\255'):byte(1, 3))",
    R"(string.byte(123, 2))",
    R"(#{string.byte(string.rep('x', 30), 1, -1)})",
    R"(pcall(string.byte, 'abc', 1.5))",
    R"(pcall(string.byte, {}))",
    R"(pcall(string.byte, 'abc', 1, 'x'))",
    R"(pcall(string.byte, 'abc', math.mininteger, math.maxinteger))",
    R"(string.sub('hello', 2, -2))",
    R"(('hello'):sub(-3))",
    R"(string.sub(12345, 2, 3))",
    R"(string.len('a\0b'))",
    R"(pcall(string.len))",
    R"(string.format('%5.1f|%q|%s|%d|%%', 1.25, 'a\0b\n"', nil, 3))",
    R"(string.format('%-5s|%5.2s|%x', 'ab', 'xyz', 255))",
    R"(#string.format('%099.99f', -1e308))",
    R"(pcall(string.format, '%'))",
    R"(pcall(string.format, '%100d', 1))",
    R"(pcall(string.format, '%d'))",
    R"(pcall(string.format, '%d', 1.5))",
};

// Runs the calls in one script and returns one line of output for each. Failures come back as a
// list of the wrong length: empty if the script can't be written, or a single line holding the
// interpreter's error. The caller's size check catches both.
QStringList FromTheInterpreter(const QString& lua, const QStringList& calls) {
  const QTemporaryDir folder;
  QFile script(folder.filePath(QStringLiteral("calls.lua")));
  if (!script.open(QIODevice::WriteOnly)) return {};
  // The long bracket has two equals signs so that a "]]" inside a call, as in the pattern '[]]',
  // doesn't close it, and it hands backslashes on to load untouched. Passing both texts to one
  // arg() fills the places in a single pass; a chained second arg() would take the %02 of kShow's
  // '%02x' for a place marker.
  for (const QString& call : calls)
    script.write((QStringLiteral("print(assert(load(%1))())\n")
                      .arg(QStringLiteral("[==[%1 return show(%2)]==]").arg(QString::fromLatin1(kShow), call)))
                     .toUtf8());
  // Closing flushes the script to disk before the interpreter opens it.
  script.close();
  QProcess process;
  process.start(lua, {script.fileName()});
  // Covers a timeout as well as an error: a call that doesn't compile fails its assert and ends
  // the script with a nonzero exit code.
  if (!process.waitForFinished(30000) || process.exitCode() != 0)
    return {QStringLiteral("interpreter failed: ") + QString::fromUtf8(process.readAllStandardError())};
  // Splitting by line works because show writes strings as hex, so a line break in a result can't
  // split its line. Empty lines are dropped, including the one after the last print.
  return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(LuaBoundedStrings, TheStringFunctionsAnswerAsTheStockInterpretersDo) {
  const QString lua = QStandardPaths::findExecutable(QStringLiteral("lua5.3"));
  if (lua.isEmpty()) GTEST_SKIP() << "lua5.3 is not installed";
  QStringList calls;
  for (const char* call : kCalls) calls << QString::fromLatin1(call);
  const QStringList expected = FromTheInterpreter(lua, calls);
  // Fatal because the loop indexes expected by the position of the call. value(0) is used for the
  // message since it also works on an empty list, and it shows the interpreter's error if there is
  // one.
  ASSERT_EQ(expected.size(), calls.size()) << expected.value(0).toStdString();
  // Declared before the state, which is given its address, so that the host is destroyed after it.
  TRecordingGridHost host;
  // All calls share one state, so a call that disturbed the string functions would also show in
  // the results after it.
  TLuaFilterState state(&host);
  for (qsizetype i = 0; i < calls.size(); ++i) {
    // The comparison below must see this call's output alone.
    host.Output.clear();
    // The values travel through write_output, because a filter's own result is just its verdict,
    // here a constant true. As in the script, one arg() call fills both places, which leaves the
    // percent signs of the Lua patterns alone.
    const TLuaCallResult result = RunLuaFilter(
        state, QStringLiteral("%1 write_output(show(%2)) return true").arg(QString::fromLatin1(kShow), calls[i]));
    // Errors that are expected are already caught by pcall within the call, so every entry has to
    // run through.
    EXPECT_TRUE(result.Ok) << calls[i].toStdString() << ": " << result.Error.toStdString();
    EXPECT_EQ(host.Output.toStdString(), expected[i].toStdString()) << calls[i].toStdString();
  }
}

// Each of these ran for hours or for ever in the library's own functions.
TEST(LuaBoundedStrings, WorkWithoutEndStopsAtTheCeilingAndWorkWithAnEndIsDone) {
  // The repeated empty string has no bytes to build and must finish even for 1 << 60 repeats,
  // whereas a separator or a longer text makes 1 << 40 of them endless. In the pattern cases no b
  // follows the 3000 letters, so every way of sharing them among six repeats would be tried. The
  // long plain search must finish: comparing at each position would take about 2^44 steps. A
  // thousand searches of a megabyte string for itself are few Lua instructions, so they stop only
  // if work counts by size.
  const struct {
    const char* text;
    bool stopped;
  } cases[] = {
      {"#string.rep('', 1 << 60) == 0", false},
      {"#string.rep('', 1 << 60, '') == 0", false},
      {"#string.rep('ab', 1 << 40) > 0", true},
      {"#string.rep('', 1 << 40, '-') > 0", true},
      {"string.find(string.rep('a', 3000), string.rep('a-', 6) .. 'b')", true},
      {"string.match(string.rep('a', 3000), string.rep('a*', 6) .. 'b')", true},
      {"string.gmatch(string.rep('a', 3000), string.rep('a-', 6) .. 'b')()", true},
      {"string.gsub(string.rep('a', 3000), string.rep('a-', 6) .. 'b', '')", true},
      {"('a'):rep(3000):find(('a-'):rep(6) .. 'b')", true},
      {"string.find(string.rep('a', 3000), '(a-)' .. string.rep('%1', 5) .. 'b')", true},
      {"string.find(string.rep('(', 30000), '%b()')", true},
      {"string.find(string.rep('a', 1 << 24), string.rep('a', (1 << 20) - 1) .. 'b', 1, true) == nil", false},
      {"string.find(string.rep('a', 1 << 24), string.rep('a', (1 << 20) - 1) .. 'b') == nil", false},
      {"local s = string.rep('a', 1 << 20) for i = 1, 1000 do s:find(s, 1, true) end return true", true},
      // bytes_to_utf8 builds its result inside the state and counts every byte it reads.
      {"#bytes_to_utf8(string.rep('\\1', 1 << 16), 0x20) == 5 << 16", false},
      {"bytes_to_utf8(string.rep('\\1', 20 << 20), 0x01)", true},
      {"local s = string.rep('\\1', 1 << 20) for i = 1, 200 do bytes_to_utf8(s, 0x20) end return true", true},
  };
  TRecordingGridHost host;
  TLuaFilterState state(&host);
  // The expected error names the instruction count, so the time a slow machine takes must not be
  // what ends a run.
  state.Clock = StoppedLuaClock;
  // The cases share one state on purpose: each one starts with whatever the previous one left
  // behind, including one that was stopped.
  for (const auto& c : cases) {
    const TLuaCallResult result = RunLuaFilter(state, QString::fromUtf8(c.text));
    if (c.stopped) {
      EXPECT_FALSE(result.Ok) << c.text;
      // LimitHit tells a stop at a limit from an ordinary Lua error, such as a malformed pattern,
      // which would also leave Ok false.
      EXPECT_TRUE(result.LimitHit) << c.text << ": " << result.Error.toStdString();
      // The figure in the message shows which limit was reached: the one on instructions and not
      // the one on memory.
      EXPECT_TRUE(result.Error.contains(QStringLiteral("10,000,000"))) << c.text << ": " << result.Error.toStdString();
      // A stopped call may not have built its result first. string.rep('ab', 1 << 40) would need
      // 2^41 bytes, and memory in use has to stay below half of the default limit.
      EXPECT_LT(state.MemoryInUse(), TLuaFilterState::kDefaultMemoryLimit / 2) << c.text;
    } else {
      EXPECT_TRUE(result.Ok) << c.text << ": " << result.Error.toStdString();
    }
    // A cheap call on the same state must succeed straight afterwards. It fails if the instruction
    // count carries over from the stopped call, or if the stop leaves the string functions
    // unusable.
    const TLuaCallResult after = RunLuaFilter(state, QStringLiteral("string.find('abc', 'b') == 2"));
    EXPECT_TRUE(after.Ok && after.Truthy) << "after " << c.text << ": " << after.Error.toStdString();
  }
}

}  // namespace
