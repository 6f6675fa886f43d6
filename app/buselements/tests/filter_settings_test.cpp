// SPDX-License-Identifier: GPL-3.0-or-later
// The stored forms of filters: JSON (also as another reader sees it), the INI section of saved
// filters, the 'FLTR' chunks, and a desktop's grid that brings its filters back.

#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/data_grid_model.h"
#include "buselements/datagrid/filters/filter_settings.h"
#include "buselements/tests/can_grid_test_data.h"
#include "buselements/tests/lua_row_test_support.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/mem_ini_file.h"
#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Builds a settings value in one expression. The defaults stand for a filter that names no column
// (empty key, source 0), so a case spells out just the members it is about.
TFilterSettings FilterSettingsOf(TFilterMode mode, const QString& text, bool multiLine = false, const QString& key = {},
                                 uint64_t source = 0) {
  TFilterSettings s;
  s.Mode = mode;
  s.Text = text;
  s.MultiLine = multiLine;
  s.ColumnKey = key;
  s.ColumnSourceId = source;
  return s;
}

// Compares field by field. A member added to TFilterSettings has to be added here too, or the
// round trips below would pass while losing it. The tests call it inside EXPECT_TRUE, so a
// mismatch prints the streamed text and not the differing field.
bool operator==(const TFilterSettings& a, const TFilterSettings& b) {
  return a.Mode == b.Mode && a.Text == b.Text && a.MultiLine == b.MultiLine && a.ColumnKey == b.ColumnKey &&
         a.ColumnSourceId == b.ColumnSourceId;
}

// Comparing the exact text pins the order of the members and the escapes as well as their values.
// The mode decides what is written: MultiLine for a Lua expression, the column's key and source
// for Text and RegularExpression, neither for Off.
TEST(FilterSettingsJSON, WritesTheMembersOfItsModeAndReadsThemBack) {
  // The first case sets key K and source 3, but a Lua expression doesn't write them, so they come
  // back as empty and 0. The source 18446744073709551615 is 2^64 - 1, which a double can't hold
  // exactly, so it has to pass through the text as an unsigned 64-bit integer.
  const struct {
    TFilterSettings settings;
    const char* json;
    TFilterSettings readBack;  // what the mode keeps
  } cases[] = {
      {FilterSettingsOf(fmLuaExpression, QStringLiteral("a\nb\t\"\u00B5\""), true, QStringLiteral("K"), 3),
       "{\"Mode\":\"LuaExpression\",\"FilterText\":\"a\\nb\\t\\\"\xC2\xB5\\\"\",\"MultiLine\":true}",
       FilterSettingsOf(fmLuaExpression, QStringLiteral("a\nb\t\"\u00B5\""), true)},
      {FilterSettingsOf(fmText, QStringLiteral("x"), true, QStringLiteral("K"), 18446744073709551615ull),
       "{\"Mode\":\"Text\",\"FilterText\":\"x\",\"ColumnKey\":\"K\",\"ColumnSourceId\":18446744073709551615}",
       FilterSettingsOf(fmText, QStringLiteral("x"), false, QStringLiteral("K"), 18446744073709551615ull)},
      {FilterSettingsOf(fmRegularExpression, QStringLiteral("\x01")),
       "{\"Mode\":\"RegularExpression\",\"FilterText\":\"\\u0001\",\"ColumnKey\":\"\",\"ColumnSourceId\":0}",
       FilterSettingsOf(fmRegularExpression, QStringLiteral("\x01"))},
      {FilterSettingsOf(fmOff, QStringLiteral("kept")), "{\"Mode\":\"Off\",\"FilterText\":\"kept\"}",
       FilterSettingsOf(fmOff, QStringLiteral("kept"))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.settings.AsJSON().toStdString(), c.json);
    const auto read = TFilterSettings::FromJSON(c.settings.AsJSON());
    // Has to be fatal, because the next line dereferences the optional.
    ASSERT_TRUE(read.has_value()) << c.json;
    EXPECT_TRUE(*read == c.readBack) << c.json;
  }
}

// A required member is never filled with a default: LuaExpression without MultiLine and Text
// without its column both give an empty optional. Types are strict as well, so a source of "5" in
// quotes or of -5 is refused, and so is the unknown mode name "Lua".
TEST(FilterSettingsJSON, AnEntryThatIsNoObjectOrLacksOrMistypesAMemberDoesNotRead) {
  for (const char* json :
       {"", "not json", "[]", "\"Text\"", "{\"Mode\":\"Lua\",\"FilterText\":\"1\"}",
        "{\"Mode\":\"LuaExpression\",\"FilterText\":\"1\"}", "{\"Mode\":\"Text\",\"FilterText\":\"1\"}",
        "{\"Mode\":\"Text\",\"FilterText\":\"1\",\"ColumnKey\":\"K\",\"ColumnSourceId\":\"5\"}",
        "{\"Mode\":\"Text\",\"FilterText\":\"1\",\"ColumnKey\":\"K\",\"ColumnSourceId\":-5}",
        "{\"Mode\":\"Off\",\"FilterText\":2}", "{\"Mode\":1,\"FilterText\":\"\"}"})
    EXPECT_FALSE(TFilterSettings::FromJSON(QString::fromUtf8(json)).has_value()) << json;
}

// The writer and FromJSON could agree with each other on text that isn't valid JSON, so Python's
// parser serves as an independent reader.
TEST(FilterSettingsJSON, AnotherJSONReaderReadsTheText) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  // The text mixes a character outside ASCII, a line break, 0x7F and 0x02. JSON forbids raw
  // control characters below 0x20 inside strings, and json.loads rejects them by default, so the
  // line break and 0x02 must arrive escaped.
  const TFilterSettings settings =
      FilterSettingsOf(fmLuaExpression, QStringLiteral("x = \"\u2713\"\n\x7f\x02 return x"), true);
  QProcess process;
  process.start(python, {QStringLiteral("-c"),
                         QStringLiteral("import json,sys; d = json.loads(sys.stdin.read()); "
                                        "sys.stdout.write(json.dumps([d['Mode'], d['FilterText'], d['MultiLine']]))")});
  process.write(settings.AsJSON().toUtf8());
  // sys.stdin.read() returns at end of input. With the channel left open the script would keep
  // waiting and waitForFinished would run into its ten seconds.
  process.closeWriteChannel();
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
            QStringLiteral("[\"LuaExpression\", \"x = \\\"\\u2713\\\"\\n\\u007f\\u0002 return x\", true]"));
}

// One entry that did not read used to make every saved filter unreadable.
TEST(SavedFilters, AnUnreadableEntryIsLeftOutOfTheListAndKeptAsItStands) {
  const QTemporaryDir folder;
  TMemIniFile ini(folder.filePath(QStringLiteral("settings.ini")));
  const QString section = QStringLiteral("DataGridFilters");
  ini.WriteString(section, QStringLiteral("1"),
                  FilterSettingsOf(fmText, QStringLiteral("first"), false, QString(), 0).AsJSON());
  // Two ways of not reading: text that is no JSON at all, and well-formed JSON whose mode name is
  // unknown.
  ini.WriteString(section, QStringLiteral("2"), QStringLiteral("{broken"));
  ini.WriteString(section, QStringLiteral("3"), QStringLiteral("{\"Mode\":\"Future\",\"FilterText\":\"x\"}"));
  ini.WriteString(section, QStringLiteral("4"),
                  FilterSettingsOf(fmLuaExpression, QStringLiteral("CAN.ID == 1")).AsJSON());
  TSavedFilters saved;
  saved.LoadFromIni(ini, section);
  const TFilterSettingsList readable = saved.Readable();
  ASSERT_EQ(readable.size(), 2u);
  EXPECT_EQ(readable[0].Text, QStringLiteral("first"));
  EXPECT_EQ(readable[1].Text, QStringLiteral("CAN.ID == 1"));
  // Takes out the entry that was stored under 1. The unreadable entries keep their places relative
  // to the readable ones, and the appended filter goes to the end.
  saved.Remove(readable[0]);
  saved.Append(FilterSettingsOf(fmRegularExpression, QStringLiteral("new")));
  saved.SaveToIni(ini, section);
  // Saving numbers the entries afresh from 1. One filter left and one came, so the keys look the
  // same as before and only the values show the shift: the broken entry moved from 2 to 1, the
  // Future one from 3 to 2, and the new filter stands at 4.
  EXPECT_EQ(ini.ReadSection(section), (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(ini.ReadString(section, QStringLiteral("1"), {}), QStringLiteral("{broken"));
  EXPECT_EQ(ini.ReadString(section, QStringLiteral("2"), {}),
            QStringLiteral("{\"Mode\":\"Future\",\"FilterText\":\"x\"}"));
  EXPECT_EQ(ini.ReadString(section, QStringLiteral("4"), {}),
            FilterSettingsOf(fmRegularExpression, QStringLiteral("new")).AsJSON());
}

// The initializers run in the order of declaration and depend on it: the stream is built over
// memory, and the chunk is added under the stream's root. Destruction runs the other way, so
// memory outlives the stream's use of it.
struct TFilterChunks {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem dagd = iff->AddStdChunkIn(iff->Root(), "RIFF", "DAGD");
};

// The first half is a plain round trip. The second lays out FLTR chunks by hand to show how the
// loader treats incomplete ones: unlike the JSON reader, it fills in defaults, and it drops a
// chunk only for its mode.
TEST(FilterSettingsChunks, ReadBackWithDefaultsForMissingChildrenAndSkipUnknownModes) {
  TFilterChunks chunks;
  const TFilterSettingsList list = {FilterSettingsOf(fmLuaExpression, QStringLiteral("lua"), true),
                                    FilterSettingsOf(fmText, QStringLiteral("text"), false, QStringLiteral("K"), 7)};
  SaveFilterList(chunks.iff.get(), chunks.dagd, "FLTH", list);
  const TFilterSettingsList read = LoadFilterList(chunks.iff.get(), chunks.dagd, "FLTH");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(read[0] == list[0]);
  EXPECT_TRUE(read[1] == list[1]);

  const PChunkItem pinned = chunks.iff->AddStdChunkIn(chunks.dagd, "RIFF", "FLTP");
  // No mode has the value 7, so this chunk yields no entry and the three chunks written here load
  // as two filters.
  TIFFHelper(chunks.iff.get(), chunks.iff->AddStdChunkIn(pinned, "RIFF", "FLTR")).WriteDWORD("FLM ", 7);
  TIFFHelper bare(chunks.iff.get(), chunks.iff->AddStdChunkIn(pinned, "RIFF", "FLTR"));
  // The mode is one byte here instead of a DWORD, and it reads as 0 (fmOff), not as 2. The text is
  // stored as 16-bit units: 61 00 gives "a", and the third byte, 62, has no partner and is
  // dropped. The length is passed explicitly because of the zero byte in the middle.
  bare.Write("FLM ", "\x02", 1);
  bare.Write("FLT ", "a\0b", 3);
  // A mode without a text chunk: the text defaults to empty, and 2 reads as fmRegularExpression.
  TIFFHelper(chunks.iff.get(), chunks.iff->AddStdChunkIn(pinned, "RIFF", "FLTR")).WriteDWORD("FLM ", 2);
  const TFilterSettingsList pins = LoadFilterList(chunks.iff.get(), chunks.dagd, "FLTP");
  ASSERT_EQ(pins.size(), 2u) << "the mode 7 is skipped";
  EXPECT_TRUE(pins[0] == FilterSettingsOf(fmOff, QStringLiteral("a")))
      << "a short mode reads 0, an odd text drops its last byte";
  EXPECT_TRUE(pins[1] == FilterSettingsOf(fmRegularExpression, QString()));
}

// googletest constructs the fixture anew for each test, so every test starts with its own empty
// FChunks. The columns and proxy classes are registered in SetUp, before a test creates a frame.
class DesktopFilters : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCANGridColumns();
    RegisterProxyClassesInProgramOrder();
  }
  // Adds four CAN frames with the identifiers 0x120 to 0x123, so a filter on 0x123 leaves exactly
  // one row. A failing ASSERT_TRUE returns from Fill only, and the calling test goes on.
  static void Fill(TDataGridFrame& frame) {
    std::vector<TCANMessage> frames(4, TCANMessage{});
    for (size_t i = 0; i < frames.size(); ++i) frames[i].dwID = uint32_t(0x120 + i);
    frame.Rows().SetSourceName(1, QStringLiteral("Motor"));
    ASSERT_TRUE(frame.Add(CANGridTestData(frames), 1));
  }
  TFilterChunks FChunks;
};

TEST_F(DesktopFilters, TheActiveFilterHistoryAndPinsComeBackAndTheFilterApplies) {
  {
    TDataGridFrame frame;
    Fill(frame);
    frame.RowFilter().ApplySettings(FilterSettingsOf(fmLuaExpression, QStringLiteral("CAN.ID == 0x123"), true));
    frame.RowFilter().History = {FilterSettingsOf(fmText, QStringLiteral("h"))};
    frame.RowFilter().Pinned = {FilterSettingsOf(fmRegularExpression, QStringLiteral("p1")),
                                FilterSettingsOf(fmText, QStringLiteral("p2"))};
    // A local copy goes to the save, so whatever that call does with its argument, FChunks.dagd
    // still names the chunk that the load below reads. The saving frame is gone by then, which
    // leaves the chunks as the only source of the settings.
    PChunkItem chunk = FChunks.dagd;
    bool parent = false;
    frame.SaveToIFFStream(FChunks.iff.get(), chunk, parent);
  }
  TDataGridFrame frame;
  frame.LoadFromIFFStream(FChunks.iff.get(), FChunks.dagd);
  // The rows arrive after the filter was loaded, so the restored filter has to apply to rows added
  // later: four go in, and one shows.
  Fill(frame);
  EXPECT_TRUE(frame.RowFilter().Enabled());
  EXPECT_TRUE(frame.RowFilter().Valid());
  EXPECT_EQ(frame.RowFilter().Text(), QStringLiteral("CAN.ID == 0x123"));
  EXPECT_TRUE(frame.RowFilter().MultiLine());
  EXPECT_EQ(frame.Model()->rowCount(), 1);
  ASSERT_EQ(frame.RowFilter().History.size(), 1u);
  ASSERT_EQ(frame.RowFilter().Pinned.size(), 2u);
  EXPECT_EQ(frame.RowFilter().Pinned[1].Text, QStringLiteral("p2"));
}

// Opening a desktop applies its filter: a stored text must not run while it compiles.
TEST_F(DesktopFilters, AStoredFilterThatClosesAFunctionEarlyIsASyntaxErrorAndRunsNothing) {
  const QTemporaryDir folder;
  const QString marker = folder.filePath(QStringLiteral("x"));
  // Placed between a function's head and its closing end, this text would balance: "1 end" closes
  // the function, two statements follow outside it, and "function filter() return 1" takes the
  // remaining end.
  const QString text =
      QStringLiteral("1 end planted = true os.execute(\"touch %1\") function filter() return 1").arg(marker);
  FilterSettingsOf(fmLuaExpression, text).SaveToIFF(FChunks.iff.get(), FChunks.dagd);
  TDataGridFrame frame;
  frame.LoadFromIFFStream(FChunks.iff.get(), FChunks.dagd);
  // A filter that doesn't compile stays switched on and reports its error; it isn't silently
  // turned off.
  EXPECT_TRUE(frame.RowFilter().Enabled());
  EXPECT_FALSE(frame.RowFilter().Valid());
  EXPECT_FALSE(frame.RowFilter().SyntaxError().isEmpty());
  EXPECT_FALSE(QFile::exists(marker));
  // A second witness beside the marker file. The assignment to planted comes before os.execute, so
  // the global would show that the text had run even if the command itself had failed.
  const TLuaCallResult planted = RunLuaFilter(frame.RowFilter().Lua(), QStringLiteral("planted == nil"));
  EXPECT_TRUE(planted.Ok && planted.Truthy);
}

}  // namespace
