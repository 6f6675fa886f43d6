// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's Lua filters against an independent model run by Debian's interpreter: the model
// decodes the same records from their raw bytes and must show the same rows for every filter.

#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/filters/data_grid_filter.h"
#include "buselements/tests/can_grid_test_data.h"
#include "buselements/tests/lua_row_test_support.h"
#include "buselements/translators/standard_element_translators.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Record i gets a section of its own, from (firstSection + i) * 200 ticks to 100 ticks further:
// firstSection 10 puts the first record at 2000 to 2100. The record array has the sections as its
// base, and the sections have the time domain of 1e-6 s per tick as theirs.
template <class Record>
TKXDataPtr OracleRecords(const std::vector<Record>& records, int64_t firstSection) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  const int32_t count = int32_t(records.size());
  std::vector<TSection64> sections;
  for (int32_t i = 0; i < count; ++i) sections.push_back({(firstSection + i) * 200, (firstSection + i) * 200 + 100});
  const auto sectionData = NewData<TKXCustomData>();
  sectionData->SetArray(TKXArray::CreateOfRaw(vtSection64, sections.data(), count, 0));
  sectionData->SetBase(factory->Build());
  ComPtr<IArrayNew> array = TKXArray::CreateEx(vtRecord, TypeInfoOf<Record>()->record, count, 0);
  std::memcpy(array->GetDataPointer(), records.data(), records.size() * sizeof(Record));
  const auto data = NewData<TKXCustomData>();
  data->SetArray(array);
  data->SetBase(sectionData);
  return data;
}

// Samples carry no sections: they lie directly on the time domain, 1e-3 s apart, against 1e-6 s
// per tick for the records.
TKXDataPtr OracleSamples(const std::vector<double>& values) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-3);
  factory->SetUnit(QStringLiteral("s"));
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(values.size()), 0));
  data->SetBase(factory->Build());
  data->SetUnit(QStringLiteral("V"));
  return data;
}

// The UART, SPI, LIN and SENT columns for this test only: other tests of the binary rely on their absence.
class TOracleColumns {
 public:
  // A class is added just where the registry has none for the type, and each addition is noted.
  // The destructor would otherwise also take away columns that were there before.
  TOracleColumns() {
    RegisterCANGridColumns();
    RegisterProxyClassesInProgramOrder();
    for (const auto& [guid, name] : kRecords)
      if (registry().ClassesOf(guid).isEmpty()) {
        registry().Add(guid, *FindCataloguedElementTranslatorClass(QString::fromLatin1(name)));
        FAdded.push_back({guid, name});
      }
    // The answer has to be taken before the Add below, which changes it.
    FAddedNumeric = registry().ClassesOf(int32_t(vtFloat64)).isEmpty();
    if (FAddedNumeric) registry().Add(int32_t(vtFloat64), TranslatorClassOf<TElementTranslatorNumeric>());
  }
  ~TOracleColumns() {
    for (const auto& [guid, name] : FAdded)
      registry().Remove(guid, *FindCataloguedElementTranslatorClass(QString::fromLatin1(name)));
    if (FAddedNumeric) registry().Remove(int32_t(vtFloat64), TranslatorClassOf<TElementTranslatorNumeric>());
  }

 private:
  static TElementTranslatorClasses& registry() { return ElementTranslatorClasses(); }
  inline static const std::pair<QUuid, const char*> kRecords[] = {
      {TypeInfoOf<TUARTMessage>()->record->Guid(), "TElementTranslatorUARTAddressHex"},
      {TypeInfoOf<TSPIMessage>()->record->Guid(), "TElementTranslatorSPIValueHex"},
      {TypeInfoOf<TLINMessage>()->record->Guid(), "TElementTranslatorLINPIDHex"},
      {TypeInfoOf<TSENTMessage>()->record->Guid(), "TElementTranslatorSENTIDHex"}};
  std::vector<std::pair<QUuid, const char*>> FAdded;
  bool FAddedNumeric = false;
};

// Both sides must agree on precedence and state as well as on fields. In Lua & binds tighter than
// ==, unlike in C, so the UART filter without parentheses means the same as the one with them. A
// lone ~ is exclusive or: 0x00FF ~ 0xFF is 0. The filter with n counts from row to row, so its
// result depends on the order and number of evaluations. A bare return yields no value, which
// counts as false.
const char* const kOracleFilters[] = {
    "CAN.ID == 0x123",
    "Bus.CAN.ID >= 0x120 and CAN.ID < 0x124",
    "Row.Sources.Bus.CAN.ID // 16 == 0x12",
    "(UART.Data & 0xF0) == 0x40",
    "UART.Data & 0xF0 == 0x40",
    "SPI.Value ~ 0xFF == 0 or SPI.Value >> 8 == 0xAB",
    "Sensor.Value ~= nil and Sensor.Value > 2.5",
    "CAN.Data:byte(1) == 0xAB",
    "#CAN.Data == 2 and CAN.Data:upper() == CAN.Data",
    "n = (n or 0) + 1 return n % 3 == 0",
    "if Row.SourceName == 'Serial' then return UART.DataSize == 8 end return false",
    "Row.Sources.Serial._Valid",
    "not CAN.IDE and CAN.DLC > 0",
    "LIN.FID == 0x12 and LIN.Data:byte(2) == 0x22",
    "LIN.Flags.ChecksumV2Invalid or LIN.PID > 0xC0",
    "#LIN.Data == 2 and LIN.Checksum ~= 0",
    "SENT.Flags.Valid and SENT.H1.Channel1 == 0x123",
    "SENT.H1.Channel2 == 0x654 or SENT.Status == 3",
    "SENT.SerialValue > 0x100 or SENT.Flags.IsShortSerialmessage and SENT.SerialValue == 9",
    "Row.Sources.Sent.ID == 7 and not Row.Sources.Sent.Flags.ChecksumInvalid",
    "#SENT.Data == 6 and SENT.Data:byte(6) == 4",
    "return",
};

// Hex keeps tabs and line breaks inside a filter text or a record from splitting the dump's
// tab-separated lines.
QString OracleHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

// The rows each filter shows in the frame, against those the stock interpreter's model shows for
// the rows' raw records.
void ExpectTheOraclesRows(const QString& lua, TDataGridFrame& frame, const std::vector<const char*>& filters) {
  TDataGridRows& rows = frame.Rows();
  const QTemporaryDir folder;
  const QString dumpPath = folder.filePath(QStringLiteral("rows.txt"));
  QFile dump(dumpPath);
  ASSERT_TRUE(dump.open(QIODevice::WriteOnly));
  for (const char* text : filters) dump.write(("F\t" + OracleHex(QByteArray(text)) + "\n").toLatin1());
  for (int64_t p = 0; p < rows.RowCount(); ++p) {
    // An R line has room for one record, so a row with elements of several sources could not be
    // written.
    const std::vector<TGridRowSourceElement> elements = rows.SourceElements(p);
    ASSERT_EQ(elements.size(), 1u);
    const TGridRowSourceElement& e = elements.front();
    const char* kind = e.ElementTypeInfo == TypeInfoOf<TCANMessage>()    ? "CAN"
                       : e.ElementTypeInfo == TypeInfoOf<TUARTMessage>() ? "UART"
                       : e.ElementTypeInfo == TypeInfoOf<TSPIMessage>()  ? "SPI"
                       : e.ElementTypeInfo == TypeInfoOf<TLINMessage>()  ? "LIN"
                       : e.ElementTypeInfo == TypeInfoOf<TSENTMessage>() ? "SENT"
                                                                         : "ValueFloat64";
    // These counts are read straight from the element's memory, so they must match the record
    // layouts; SPI records and doubles share the final 8. A changed layout needs its count changed
    // here and its decoding in the script.
    const int size = std::strcmp(kind, "CAN") == 0    ? 32
                     : std::strcmp(kind, "UART") == 0 ? 4
                     : std::strcmp(kind, "LIN") == 0  ? 20
                     : std::strcmp(kind, "SENT") == 0 ? 16
                                                      : 8;
    dump.write(QStringLiteral("R\t%1\t%2\t%3\n")
                   .arg(rows.GetSourceName(e.SourceId), QLatin1String(kind),
                        OracleHex(QByteArray(static_cast<const char*>(e.Element), size)))
                   .toLatin1());
  }
  // Closing flushes the buffer; without it the interpreter could read a dump cut short.
  dump.close();

  QProcess process;
  process.start(lua, {QStringLiteral(GRID_TEST_SOURCE_DIR "/tests/lua_oracle/filter_oracle.lua"), dumpPath});
  ASSERT_TRUE(process.waitForFinished(30000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QStringList expected = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
  // A line break after the last answer leaves an empty string at the end of the split, so extra
  // entries are accepted, but not missing ones.
  ASSERT_GE(expected.size(), int(filters.size()));

  TDataGridFilter& filter = frame.RowFilter();
  filter.SetEnabled(true);
  filter.SetMode(fmLuaExpression);
  for (size_t f = 0; f < filters.size(); ++f) {
    filter.SetText(QString::fromUtf8(filters[f]));
    filter.UpdateFiltering();
    ASSERT_TRUE(filter.Valid()) << filters[f] << ": " << filter.SyntaxError().toStdString();
    QStringList shown;
    // Visibility goes by row id, the printed number by position from 1. A filter that shows no row
    // gives an empty string, which has to match an empty line.
    for (int64_t p = 0; p < rows.RowCount(); ++p)
      if (filter.IsRowVisible(rows.RowId(p))) shown << QString::number(p + 1);
    EXPECT_EQ(shown.join(u' ').toStdString(), expected[int(f)].toStdString()) << filters[f];
  }
}

TEST(LuaFilterOracle, TheStockInterpreterOnTheRawRecordsShowsTheRowsTheGridShows) {
  const QString lua = QStandardPaths::findExecutable(QStringLiteral("lua5.3"));
  if (lua.isEmpty()) GTEST_SKIP() << "lua5.3 is not installed";
  // Declared before the frame and so destroyed after it: the columns stay registered as long as
  // the frame lives.
  const TOracleColumns columns;
  TDataGridFrame frame;
  TDataGridRows& rows = frame.Rows();
  for (const auto& [id, name] :
       {std::pair<uint64_t, const char*>{1, "Bus"}, {2, "Serial"}, {3, "Spi"}, {4, "Sensor"}, {5, "Lin"}, {6, "Sent"}})
    rows.SetSourceName(id, QString::fromLatin1(name));
  std::vector<TCANMessage> can(5, TCANMessage{});
  // 0x120 and 0x123 lie in the filters' range below 0x124; 0x12F lies outside it, yet still gives
  // 0x12 when divided by 16.
  const uint32_t ids[] = {0x120, 0x123, 0x18FEF100, 0x12F, 0x7FF};
  for (size_t i = 0; i < can.size(); ++i) {
    can[i].dwID = ids[i];
    can[i].bIDE = i == 2 ? 1 : 0;
    // The lengths come out as 0, 1, 2, 0 and 10; the last is more than the 8 bytes a classic CAN
    // frame carries.
    can[i].wDLC = uint16_t(i % 3 + (i == 4 ? 9 : 0));
    can[i].byarData[0] = uint8_t(i == 1 ? 0xAB : 0x10 + i);
    can[i].byarData[1] = 0x20;
  }
  std::vector<TUARTMessage> uart(4, TUARTMessage{});
  const uint16_t words[] = {0x41, 0x4F, 0x61, 0x1FF};
  // The size goes into the bits from 12 up, the word below them: the last record is 9 << 12 |
  // 0x1FF = 0x91FF, the others have size 8.
  for (size_t i = 0; i < uart.size(); ++i) uart[i].Data = uint16_t(((i == 3 ? 9u : 8u) << 12) | words[i]);
  const std::vector<TSPIMessage> spi = {{0xABCD, 16}, {0x00FF, 8}, {0x1234, 16}};
  std::vector<TLINMessage> lin(4, TLINMessage{});
  // A LIN frame id is the low six bits of the PID: 0x92 and 0xD2 both give 0x12, 0xB2 gives 0x32.
  // Of the first two, the second alone is long enough for a second data byte.
  const uint8_t pids[] = {0x92, 0xD2, 0xB2, 0x3C};
  for (size_t i = 0; i < lin.size(); ++i) {
    lin[i].byPID = pids[i];
    lin[i].wDataLength = uint16_t(i == 3 ? 12 : i + 1);
    for (size_t b = 0; b < 8; ++b) lin[i].byarData[b] = uint8_t(0x11 * (b + 1));
    lin[i].byChecksum = uint8_t(i == 1 ? 0 : 0x5A + i);
    lin[i].dwFlags = i == 2 ? 1u << 8 : i == 3 ? 1u << 7 : 0;
  }
  // Fast-channel frames of six data nibbles, a short and an enhanced serial message.
  std::vector<TSENTMessage> sent(5, TSENTMessage{});
  // Channel 2 takes its nibbles from last to first: 4, 5, 6 give 0x654, while 1, 2, 3 give 0x123
  // in channel 1.
  const uint8_t nibbles[][6] = {
      {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 7, 7, 4}, {9, 0, 0, 0, 0, 0}, {0x34, 0x02, 0, 0, 0, 0}};
  const uint32_t sentFlags[] = {0, 1, 1u << 3, 1u << 4, 1u << 5};
  for (size_t i = 0; i < sent.size(); ++i) {
    sent[i].byStatus = uint8_t(i);
    sent[i].byChecksum = uint8_t(0xC + i);
    sent[i].byID = uint8_t(i == 2 || i == 1 ? 7 : i);
    // Six bytes are copied for each frame whatever its length; the two serial messages declare
    // just the first two of them.
    sent[i].byDataLength = uint8_t(i >= 3 ? 2 : 6);
    std::memcpy(sent[i].byarData, nibbles[i], 6);
    sent[i].dwFlags = sentFlags[i];
  }
  ASSERT_TRUE(frame.Add(OracleRecords(can, 0), 1));
  ASSERT_TRUE(frame.Add(OracleRecords(uart, 10), 2));
  ASSERT_TRUE(frame.Add(OracleRecords(spi, 20), 3));
  ASSERT_TRUE(frame.Add(OracleSamples({1.0, 2.75, 3.5, -4.0}), 4));
  ASSERT_TRUE(frame.Add(OracleRecords(lin, 30), 5));
  ASSERT_TRUE(frame.Add(OracleRecords(sent, 40), 6));

  ExpectTheOraclesRows(lua, frame, std::vector<const char*>(std::begin(kOracleFilters), std::end(kOracleFilters)));
}

// Runs of rows met in one loop in Lua, the filters' string methods among them, over a few
// thousand frames of one source whose lengths and bytes vary.
TEST(LuaFilterOracle, RunsOfRowsShowWhatTheStockInterpreterShows) {
  const QString lua = QStandardPaths::findExecutable(QStringLiteral("lua5.3"));
  if (lua.isEmpty()) GTEST_SKIP() << "lua5.3 is not installed";
  const TOracleColumns columns;
  TDataGridFrame frame;
  frame.Rows().SetSourceName(1, QStringLiteral("Bus"));
  std::vector<TCANMessage> can(3000, TCANMessage{});
  for (size_t i = 0; i < can.size(); ++i) {
    // Ids run from 0x100 to 0x3FF and start over after 768 frames, so 0x1FF comes up four times in
    // 3000.
    can[i].dwID = uint32_t(0x100 + i % 0x300);
    can[i].wDLC = uint16_t(i % 11);
    can[i].bIDE = i % 5 == 0 ? 1 : 0;
    // The value is cut to its low 8 bits: byte 2 of frame 100 is 100 * 5 + 2 = 502, stored as 246.
    for (size_t b = 0; b < 8; ++b) can[i].byarData[b] = uint8_t(i * (b + 3) + b);
  }
  ASSERT_TRUE(frame.Add(OracleRecords(can, 0), 1));
  // In the last filter byte({}) raises an error, reached just for id 0x1FF. Both sides must agree
  // on those rows and carry on with the others. Lengths of 0 matter too: byte(1) is then nil, and
  // the filter that compares byte(2) with > needs its "or 0", since ordering nil against a number
  // is an error.
  ExpectTheOraclesRows(
      lua, frame,
      {"CAN.ID % 7 == 3", "CAN.Data:byte(1) == 0x55 or CAN.Data:byte(-1) == 3",
       "(CAN.Data:byte(2) or 0) > 0x80 and CAN.DLC < 9", "CAN.Data:sub(2, 3) < '\\20' and #CAN.Data > 2",
       "CAN.Data:find('\\x33', 1, true) ~= nil", "('%04X'):format(CAN.ID):sub(-2) == 'FF'",
       "CAN.Data:len() == 8 and CAN.ID & 0xF == 1", "CAN.ID == 0x1FF and CAN.Data:byte({}) or CAN.ID < 0x110"});
}

}  // namespace
