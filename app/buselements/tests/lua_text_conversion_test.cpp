// SPDX-License-Identifier: GPL-3.0-or-later
// bytes_to_utf8 against Python's codecs: every byte value of four code pages with every flag.

#include "buselements/lua/lua_text_conversion.h"
#include "buselements/tests/lua_test_support.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Python decodes each byte strictly ("" when the page has no character for it) and applies the
// flags' rules for control characters other than the named ones (0x20 names them by the
// program's table, which Python does not have).
constexpr const char* kBytesToUtf8PythonModel = R"(
import json, unicodedata
def treat(text, flags):
    if flags == 0: return text
    out = ''
    for ch in text:
        c = ord(ch)
        control = c < 0x20 or 0x7F <= c <= 0x9F
        if not control or (c == 7 and flags & 0x100) or (c == 10 and flags & 0x80) or (c == 13 and flags & 0x40):
            out += ch
        elif flags & 0x02 and (c < 0x20 or c == 0x7F):
            out += chr(0x2421 if c == 0x7F else 0x2400 + c)
        elif flags & 0x10: out += '[0x%02X]' % c
        elif flags & 0x04: out += '[U+%04X]' % c
        elif flags & 0x08: out += '[%d]' % c
        elif flags & 0x01: pass
        else: out += '\ufffd'
    return out
result = []
for page in (1252, 437, 850, 1251):
    for flags in (0, 0x01, 0x02, 0x04, 0x08, 0x10, 0x40 | 0x02, 0x80 | 0x10, 0x100 | 0x04, 0x100):
        for b in range(256):
            try: text = bytes([b]).decode('cp%d' % page)
            except UnicodeDecodeError: text = ''
            result.append(treat(text, flags))
print(json.dumps(result))
)";

TEST(BytesToUtf8, DecodesEveryByteOfFourCodePagesWithEveryFlagAsPythonDoes) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  QProcess process;
  process.start(python, {QStringLiteral("-c"), QString::fromLatin1(kBytesToUtf8PythonModel)});
  ASSERT_TRUE(process.waitForFinished(30000));
  const QJsonArray expected = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
  ASSERT_EQ(expected.size(), 4 * 10 * 256);
  int index = 0;
  for (int64_t page : {1252, 437, 850, 1251})
    for (int64_t flags : {0, 0x01, 0x02, 0x04, 0x08, 0x10, 0x40 | 0x02, 0x80 | 0x10, 0x100 | 0x04, 0x100})
      for (int b = 0; b < 256; ++b, ++index) {
        const QString actual = TreatControlCharacters(DecodeCodePage(QByteArray(1, char(b)), page), flags);
        EXPECT_EQ(actual, expected[index].toString()) << "page " << page << " flags " << flags << " byte " << b;
      }
}

// The script function decodes long texts piece by piece inside the Lua state: pieces must not
// change what the whole text gives, also where a character of several bytes meets a border.
TEST(BytesToUtf8, TheScriptFunctionGivesWhatTheConversionGivesForLongTexts) {
  QByteArray everyByte;
  for (int b = 0; b < 256; ++b) everyByte.append(char(b));
  const struct {
    int64_t page;
    QByteArray bytes;
    const char* lua;  // makes the same bytes
  } texts[] = {
      {437, everyByte.repeated(40),
       "local t = {} for b = 0, 255 do t[#t + 1] = string.char(b) end return string.rep(table.concat(t), 40)"},
      {850, everyByte.repeated(40),
       "local t = {} for b = 0, 255 do t[#t + 1] = string.char(b) end return string.rep(table.concat(t), 40)"},
      {65001, QByteArray("\xC3\xA9\x01\xE2\x82\xAC\x7F ").repeated(3000),
       "return string.rep('\\xC3\\xA9\\x01\\xE2\\x82\\xAC\\x7F ', 3000)"},
      {65001, QByteArray("ok \xC3").repeated(2000), "return string.rep('ok \\xC3', 2000)"},
  };
  TRecordingGridHost host;
  TLuaFilterState state(&host);
  for (const auto& text : texts)
    for (int64_t flags : {0x01, 0x02, 0x10, 0x20, 0x40 | 0x04, 0x100 | 0x08}) {
      host.Output.clear();
      const QString filter =
          QStringLiteral("local function bytes() %1 end write_output(bytes_to_utf8(bytes(), %2, %3)) return true")
              .arg(QString::fromLatin1(text.lua))
              .arg(flags)
              .arg(text.page);
      const TLuaCallResult result = RunLuaFilter(state, filter);
      ASSERT_TRUE(result.Ok) << text.page << ": " << result.Error.toStdString();
      const QString expected = TreatControlCharacters(DecodeCodePage(text.bytes, text.page), flags);
      EXPECT_EQ(host.Output, expected) << "page " << text.page << " flags " << flags;
      if (text.page != 65001 || text.bytes.endsWith(' ')) {
        EXPECT_FALSE(expected.isEmpty()) << text.page;
      }
    }
}

}  // namespace
