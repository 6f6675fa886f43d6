// SPDX-License-Identifier: GPL-3.0-or-later
// Scripts read every bus's records field by field through the proxies, and the row's sources,
// columns and bare names through the row object.

#include "arrays/records.h"
#include "arrays/uart_message.h"
#include "buselements/tests/lua_row_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Fixture for filters run against one row. The row object, the Lua state and the evaluation come
// from LuaRowFixture; this class adds ten named sources and a check that a filter text both runs
// and gives a truthy result.
class LuaElementProxies : public ::testing::Test, public LuaRowFixture {
 protected:
  void SetUp() override {
    // A source's id is the character code of its name, so Element('A', record) and
    // Row.RemoveSource('A') mean the source that scripts call A. A source added here has no
    // element until a row brings one.
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"})
      Row.AddSource(uint64_t(name[0]), QString::fromLatin1(name));
  }
  void ExpectTrue(const char* text, const std::vector<TGridRowSourceElement>& elements, TRowId id = 1) {
    // The elements form the whole row, so a source left out of the list has no element during this
    // evaluation. An empty list gives a row without any.
    const TLuaCallResult result = Evaluate(QString::fromUtf8(text), elements, id);
    // A script error and a falsy result both fail here; the printed error text tells them apart.
    EXPECT_TRUE(result.Ok && result.Truthy) << text << ": " << result.Error.toStdString();
  }
};

TCANMessage ProxyTestExtendedCAN() {
  TCANMessage m{};
  // 0x18000000 + 0xFE0000 + 0xF100 gives 0x18FEF100, the ID the filters compare with. The lowest
  // byte stays 0, which is why J1939.SourceAddress is expected to be 0.
  m.dwID = (6u << 26) | (254u << 16) | (241u << 8);
  m.bIDE = 1;
  // The DLC is above 8 on purpose: CAN.DLC must show the raw 12 while CAN.DataLength and #CAN.Data
  // stop at the 8 bytes filled below.
  m.wDLC = 12;
  for (uint8_t i = 0; i < 8; ++i) m.byarData[i] = uint8_t(i + 1);
  // Bit 7 is the flag scripts read as CAN.Flags.ErrorCRC; the other bits stay clear, so ErrorAck
  // must read false.
  m.dwFlags = 1u << 7;
  return m;
}

TEST_F(LuaElementProxies, EveryBusReadsItsFieldsAndFlags) {
  const TCANMessage extended = ProxyTestExtendedCAN();
  TCANMessage standard{};
  // The low seven bits of 0x181 are 1, which CANopen.NodeID has to return. As a standard frame it
  // also has to give J1939.PGN 0 and J1939.Reserved nil.
  standard.dwID = 0x181;
  standard.wDLC = 0;
  TUARTMessage uart{};
  // The upper four bits carry the data size and the lower ones the value, so this word must read
  // as DataSize 8 and Data 0x41, not as 0x8041.
  uart.Data = uint16_t((8u << 12) | 0x41);
  // Without a parity bit, HasParity is false but ParityValid is nil: a question that does not
  // apply is answered by nil, not false.
  uart.flags = 0;
  TSPIMessage spi{0xABCD, 16};
  TLINMessage lin{};
  // The low six bits of 0xC5 are 5, so PID and FID have to differ for this record.
  lin.byPID = 0xC5;
  lin.wDataLength = 2;
  // The filter writes these two bytes as '\16\32', because Lua's numeric escapes are decimal: 16
  // is 0x10 and 32 is 0x20.
  lin.byarData[0] = 0x10;
  lin.byarData[1] = 0x20;
  lin.byChecksum = 0x55;
  lin.dwFlags = 1u << 6;
  TSENTMessage sent{};
  sent.byStatus = 3;
  sent.byDataLength = 6;
  sent.dwFlags = 1u << 0;
  TI2CMessage i2c{};
  i2c.wAddress = 0x50;
  i2c.dwFlags = 1u << 0;
  i2c.rClockSpeedAverage = 100000.0f;
  TFlexRayMessage flexray{};
  flexray.wFrameID = 7;
  flexray.wFlags = 1u << 3;
  // Each filter runs on a row with a single element, from a different source for nearly each bus,
  // so the bare bus name has to find the element whichever source holds it. In Lua, & binds
  // tighter than ==, unlike in C, so the PGN mask needs no parentheses.
  const struct {
    const char* filter;
    std::vector<TGridRowSourceElement> elements;
  } cases[] = {
      {"CAN.ID == 0x18FEF100 and CAN.IDE and not CAN.RTR and CAN.DLC == 12 and CAN.DataLength == 8 and #CAN.Data == 8 "
       "and CAN.Data:byte(8) == 8 and CAN.Flags.ErrorCRC and not CAN.Flags.ErrorAck and CAN._Valid",
       {Element('A', extended)}},
      {"J1939.Priority == 6 and J1939.PDUFormat == 254 and J1939.PDUSpecific == 241 and J1939.SourceAddress == 0 "
       "and J1939.PGN & 0xFFFF == 0xFEF1 and CANopen.NodeID == 0 and CANopen.ObjectName == ''",
       {Element('A', extended)}},
      {"CAN.Data == '' and CAN.DataLength == 0 and J1939.PGN == 0 and J1939.Reserved == nil and CANopen.NodeID == 1",
       {Element('B', standard)}},
      {"UART.Data == 0x41 and UART.DataSize == 8 and UART.Flags.HasParity == false and UART.Flags.ParityValid == nil",
       {Element('C', uart)}},
      {"SPI.Value == 0xABCD and SPI.ValueSize == 16", {Element('D', spi)}},
      {"LIN.PID == 0xC5 and LIN.FID == 5 and LIN.Data == '\\16\\32' and LIN.Checksum == 0x55 and "
       "LIN.Flags.ParityInvalid "
       "and not LIN.Flags.TooMany",
       {Element('E', lin)}},
      {"SENT.Status == 3 and #SENT.Data == 6 and SENT.Flags.ChecksumInvalid and not SENT.Flags.Valid and SENT.H1 ~= "
       "nil "
       "and SENT.F1_4.AppData ~= nil and SENT.H4.ChannelValid ~= 1",
       {Element('F', sent)}},
      {"I2C.Address == 0x50 and I2C.Flags.Read and I2C.Data == '' and I2C.ClockSpeedAverage == 100000 and I2C.DataAck "
       "== nil",
       {Element('G', i2c)}},
      {"FlexRay.FrameID == 7 and FlexRay.Flags.SyncFrame and not FlexRay.Flags.NullFrame and FlexRay.Data == ''",
       {Element('H', flexray)}},
  };
  for (const auto& c : cases) ExpectTrue(c.filter, c.elements);
}

// Every flag of the record's flag set reads by its name, those the proxies listed first as they
// did; a record without a proxy of its own reads its fields by their names.
TEST_F(LuaElementProxies, EveryFlagAndFieldOfTheRecordsDescriptionReads) {
  TUARTMessage doubtful{};
  UARTMessageSetData(doubtful, 0x41, 8);
  // The plain assignment sets exactly these two flags. TooShort makes Valid read false, and IsData
  // must still be true.
  doubtful.flags = UART_FLAG_STARTINDOUBT | UART_ERR_TOOSHORT;
  ExpectTrue(
      "UART.Flags.StartInDoubt and UART.Flags.TooShort and not UART.Flags.IsIdle and not "
      "UART.Flags.ParityError and UART.Flags.Valid == false and UART.Flags.IsData",
      {Element('A', doubtful)});
  // A filter can hold a loop by calling a function expression in place. Joining the names with
  // commas checks the set and the order of the flags in one comparison.
  ExpectTrue(
      "(function() local names = {} for name in pairs(UART.Flags) do names[#names + 1] = name end "
      "return table.concat(names, ',') == 'IsBreak,IsData,IsMarkAfterBreak,IsAddress,HasParity,ParityValid,"
      "HasStopBit,StopBitValid,Valid,ParityError,StopBitError,TooShort,StartInDoubt,StopNotSeen,BitsInDoubt,IsIdle' "
      "end)()",
      {Element('A', doubtful)});
  TProfibusMessage profibus{};
  profibus.bySD = 0x68, profibus.byFCS = 0x12, profibus.dwFlags = PROFIBUS_ERR_FCS;
  ExpectTrue(
      "Profibus.SD == 0x68 and Profibus.FCS == 0x12 and Profibus.DU == '' and Profibus.Flags.ErrorFCS and "
      "not Profibus.Flags.ErrorSD",
      {Element('B', profibus)});
}

TEST_F(LuaElementProxies, ProxiesWithoutElementReadZeroNilOrEmptyAndTheirTablesAreCached) {
  const TCANMessage can = ProxyTestExtendedCAN();
  // Reading the proxy once with an element makes the next check meaningful: the same proxy must
  // then give nothing left over from this record.
  ExpectTrue("Row.Sources.A.CAN.ID ~= 0", {Element('A', can)});
  // What a missing element gives depends on the field's kind: 0 for an integer, nil for a Boolean
  // or a flag, an empty string for data, and false for _Valid.
  ExpectTrue(
      "Row.Sources.A.CAN.ID == 0 and Row.Sources.A.CAN.RTR == nil and Row.Sources.A.CAN.Data == '' "
      "and Row.Sources.A.CAN._Valid == false and Row.Sources.A.CAN.Flags.ErrorCRC == nil",
      {});
  // rawequal compares identity without metamethods, so it holds only if both reads return the very
  // same table.
  ExpectTrue("rawequal(Row.Sources.A.CAN, Row.Sources.A.CAN) and rawequal(CAN.Flags, CAN.Flags)", {Element('A', can)});
  // A proxy name the source never showed makes a proxy that waits for such an element.
  ExpectTrue("Row.Sources.A.SPI ~= nil and Row.Sources.A.SPI._Valid == false and Row.Sources.A.Nothing == nil",
             {Element('A', can)});
  // An ordinary assignment to a field must fail as a script error, since proxies are read-only to
  // scripts.
  const TLuaCallResult assignment = Evaluate(QStringLiteral("CAN.ID = 1"), {Element('A', can)});
  EXPECT_FALSE(assignment.Ok);
  // rawset bypasses the metamethods, and a value stored that way hides the record's field. It
  // stays in the table, so this check comes last.
  ExpectTrue("(function() rawset(CAN, 'ID', 5) return CAN.ID == 5 end)()", {Element('A', can)});
}

TEST_F(LuaElementProxies, ListingsGiveTheNamesScriptsUseInPropertyOrder) {
  TI2CMessage i2c{};
  const TCANMessage can = ProxyTestExtendedCAN();
  ExpectTrue(
      "(function() local names = {} for name in pairs(I2C.Flags) do names[#names + 1] = name end "
      "return table.concat(names, ',') == 'Read,TenBitAddress,Stop,ReservedAddress,GeneralCallAddress,StartByte,"
      "CBusAddress,DeviceID,HSModeMasterCode,ReservedForFuturePurposes' end)()",
      {Element('A', i2c)});
  // Alias can be read by name but must not appear when the proxy is listed.
  ExpectTrue(
      "I2C.Alias == '' and (function() for name in pairs(I2C) do if name == 'Alias' then return false end end return "
      "true end)()",
      {Element('A', i2c)});
  // One CAN record brings three proxies, CAN, J1939 and CANopen, listed after the source's own
  // Color and _Valid.
  ExpectTrue(
      "(function() local names = {} for name in pairs(Row.Sources.A) do names[#names + 1] = name end "
      "return table.concat(names, ',') == 'Color,_Valid,CAN,J1939,CANopen' end)()",
      {Element('A', can)});
  ExpectTrue(
      "(function() local names = {} for name in pairs(Row) do names[#names + 1] = name end "
      "return table.concat(names, ',') == 'IsFirst,IsLast,RowId,SourceName,TimeStamp,Begin,End,Sources,Columns' end)()",
      {Element('A', can)});
}

TEST_F(LuaElementProxies, SourcesGiveTheirValuesByKind) {
  // The single nearest to 0.1 differs from Lua's double 0.1 by about 1.5e-9, so the filter
  // compares with a tolerance, and the string shows the digits of the single.
  const float tenth = 0.1f;
  // The largest unsigned 64-bit number does not fit Lua's signed integers, so Value is nil and
  // only the string carries it.
  const uint64_t huge = 18446744073709551615ull;
  // The low byte is zero and the high byte is not: a test of one byte alone would read false, yet
  // any nonzero word must be true.
  const TWordBool flag{0x0100};
  const int16_t negative = -5;
  ExpectTrue(
      "math.abs(Row.Sources.A.Value - 0.1) < 1e-7 and Row.Sources.A.ValueAsString == '0.100000001490116' and "
      "Row.Sources.A.ValueFloat32.Value == nil",
      {Element('A', tenth)});
  ExpectTrue("Row.Sources.B.Value == nil and Row.Sources.B.ValueAsString == '18446744073709551615'",
             {Element('B', huge)});
  ExpectTrue("Row.Sources.C.Value == true and Row.Sources.C.ValueAsString == 'True'", {Element('C', flag)});
  ExpectTrue("Row.Sources.D.Value == -5 and math.type(Row.Sources.D.Value) == 'integer'", {Element('D', negative)});
}

TEST_F(LuaElementProxies, TheRowObjectFollowsSourcesColumnsAndBareNames) {
  TCANMessage first = ProxyTestExtendedCAN(), second = ProxyTestExtendedCAN();
  second.dwID = 0x42;
  ExpectTrue("Row.RowId == nil and Row.TimeStamp == 0 and Row.SourceName == '' and Row.Sources.A._Valid == false", {},
             0);
  // With two sources in the row, the bare CAN and Row.SourceName follow the first element, A; the
  // second is reached through Row.Sources.B.
  ExpectTrue(
      "CAN.ID == 0x18FEF100 and Row.Sources.B.CAN.ID == 0x42 and Row.SourceName == 'A' and rawequal(Row.RowId, "
      "Row.RowId)",
      {Element('A', first), Element('B', second)});
  ExpectTrue("A ~= nil and rawequal(A, Row.Sources.A)", {Element('A', first)});
  ExpectTrue("Row.IsFirst and not Row.IsLast", {Element('A', first)});
  // keep and keepCAN are globals, so they outlive this evaluation and show below what happens to
  // objects a script holds when their source is renamed or removed.
  ExpectTrue("keep = Row.Sources.A keepCAN = Row.Sources.A.CAN return keep.CAN.ID ~= 0", {Element('A', first)});
  // Renaming keeps the object: the old name gives nil, and the new one gives the same table that
  // keep holds.
  Row.RenameSource('A', QStringLiteral("Motor"));
  ExpectTrue("Row.Sources.A == nil and rawequal(Row.Sources.Motor, keep) and Motor.CAN.ID == 0x18FEF100",
             {Element('A', first)});
  // The row still carries an element with this id, yet the kept objects must read as if empty,
  // because their source is gone.
  Row.RemoveSource('A');
  ExpectTrue(
      "Row.Sources.Motor == nil and keep.CAN.ID == 0 and keepCAN.ID == 0 and keepCAN.Data == '' and keep._Valid == "
      "false",
      {Element('A', first)});
  // A script may store a value under a name no source has, but the assignment to the existing
  // source B on the next line must fail.
  ExpectTrue("(function() Row.Sources.New = 1 return Row.Sources.New == 1 end)()", {});
  EXPECT_FALSE(Evaluate(QStringLiteral("(function() Row.Sources.B = 1 end)()"), {}).Ok);

  // The text is built from row and column, so row 1 with column 3 gives '1:3' and proves that both
  // ids reach the callback.
  Row.OnColumnText = [](TRowId id, int32_t column) { return QStringLiteral("%1:%2").arg(id).arg(column); };
  Row.AddColumn(3, QStringLiteral("ID"));
  // column is still nil when it is compared, because the function that assigns it runs last; the
  // global then holds the column object beyond the Reset below.
  ExpectTrue(
      "Row.Columns.ID.Text == '1:3' and column == nil and (function() column = Row.Columns.ID return true end)()",
      {Element('B', second)});
  Row.Reset();
  ExpectTrue("Row.Columns.ID == nil and column.Text == nil", {Element('B', second)});
}

// Integer and Boolean fields a filter read answer from plain values, which must follow every
// row, an element that is not there and a source that went.
TEST_F(LuaElementProxies, FieldValuesFollowEachRowAndTheSourcesThatGo) {
  std::vector<TCANMessage> records(4, TCANMessage{});
  // Two neighbouring rows with different answers reveal a value left from the row before: after ID
  // 3, the empty row must give 0 % 2, which is not 1.
  const uint32_t ids[] = {3, 0, 5, 4};
  for (size_t i = 0; i < records.size(); ++i) records[i].dwID = ids[i];
  // The fourth row has the odd ID 5, but from source B, so a filter on source A must see neither
  // the ID nor a valid element.
  const struct {
    std::vector<TGridRowSourceElement> elements;
    bool oddId, valid;
  } rows[] = {
      {{Element('A', records[0])}, true, true},  {{}, false, false},
      {{Element('A', records[2])}, true, true},  {{Element('B', records[2])}, false, false},
      {{Element('A', records[3])}, false, true}, {{Element('A', records[2])}, true, true},
  };
  for (const char* filter : {"Row.Sources.A.CAN.ID % 2 == 1", "Row.Sources.A.CAN._Valid"}) {
    // The filter is compiled once and then run over the rows in order, so whatever it keeps
    // between rows is put to the test.
    ASSERT_EQ(State.CompileFilter(QString::fromLatin1(filter)), QString());
    const bool readsId = std::strstr(filter, ".ID") != nullptr;
    for (size_t i = 0; i < std::size(rows); ++i) {
      Row.SetRow(i + 1, &Data, rows[i].elements);
      const TLuaCallResult result = State.EvaluateFilter();
      EXPECT_TRUE(result.Ok && result.Truthy == (readsId ? rows[i].oddId : rows[i].valid))
          << filter << ", row " << i + 1 << ": " << result.Error.toStdString();
    }
  }
  // The first evaluation stores the proxy in kept and later ones reuse it, so the check after
  // RemoveSource reads through the old object. No new row is set in between: the removal alone has
  // to clear the value.
  ASSERT_EQ(State.CompileFilter(QStringLiteral("kept = kept or CAN return kept.ID ~= 0")), QString());
  Row.SetRow(1, &Data, {Element('A', records[0])});
  EXPECT_TRUE(State.EvaluateFilter().Truthy);
  Row.RemoveSource('A');
  EXPECT_FALSE(State.EvaluateFilter().Truthy);
  Row.SetRow(0, nullptr, {});
}

// A pass of a filter that calls nothing puts the names and values it reads where it reads them;
// once the pass returned, still on its last row and layout, they are back where they were and
// read-only again.
TEST_F(LuaElementProxies, APassOfAFilterThatCallsNothingLeavesTheTablesItReadAsTheyWere) {
  std::vector<TCANMessage> records(3, ProxyTestExtendedCAN());
  for (size_t i = 0; i < records.size(); ++i) records[i].dwID = uint32_t(i);
  // Hands the three records to the state, either row by row through NextRow or in batches through
  // NextRowsOfLayout. Both ways advance FNext, and results are stored by position, so the test
  // does not depend on which one is used.
  class TRows final : public ILuaFilterRows {
   public:
    TRows(LuaRowFixture& fixture, const std::vector<TCANMessage>& records) : FFixture(fixture), FRecords(records) {}
    bool NextRow() override {
      if (FNext == FRecords.size()) return false;
      FFixture.Row.SetRow(FNext + 1, &FFixture.Data, {Element('A', FRecords[FNext])});
      ++FNext;
      return true;
    }
    // The result belongs to the row last handed out, one before FNext, so a successful NextRow has
    // to come first.
    void RowResult(bool truthy) override { ResultAt(int64_t(FNext) - 1, truthy); }
    int64_t NextPosition() const override { return int64_t(FNext); }
    // One source's rows: what the objects read now is the last row's record.
    int NextRowsOfLayout(const void* const* current, std::size_t currentCount, int count,
                         const void** records) override {
      // Records are laid out per element: element k starts at k * kBatchRows, even if fewer rows
      // are made, so row 2 of element 1 lies at kBatchRows + 2. An element that is null in the
      // current row stays null, and a return of 0 means no rows are left.
      int made = 0;
      for (; made < count && FNext < FRecords.size(); ++made, ++FNext)
        for (std::size_t k = 0; k < currentCount; ++k)
          records[k * TLuaFilterState::kBatchRows + size_t(made)] = current[k] ? &FRecords[FNext] : nullptr;
      return made;
    }
    // shown holds offsets from first, not positions. With first 0, count 3 and shown {1}, the
    // results become false, true, false.
    void RowResultsAt(int64_t first, int count, const std::vector<int>& shown) override {
      for (int r = 0; r < count; ++r) ResultAt(first + r, std::find(shown.begin(), shown.end(), r) != shown.end());
    }
    // Rows after a rewind are handed out again, and their results overwrite the earlier ones at
    // the same positions.
    void Rewind(int64_t position) override { FNext = size_t(position); }
    std::vector<bool> Results;

   private:
    void ResultAt(int64_t position, bool truthy) {
      Results.resize(std::max(Results.size(), size_t(position) + 1));
      Results[size_t(position)] = truthy;
    }
    LuaRowFixture& FFixture;
    const std::vector<TCANMessage>& FRecords;
    size_t FNext = 0;
  };
  // The filter reads CAN both as a bare name and through source A, so names and values are placed
  // in several tables. Only the record with ID 1 matches.
  ASSERT_EQ(State.CompileFilter(QStringLiteral("CAN.ID == 1 and A.CAN.DLC == 12")), QString());
  // The first pass makes the fields join, the second finds them in place.
  for (int pass = 0; pass < 2; ++pass) {
    TRows rows(*this, records);
    EXPECT_TRUE(State.EvaluateFilterRows(rows).Ok);
    EXPECT_EQ(rows.Results, (std::vector<bool>{false, true, false}));
  }
  // A text that does not compile comes back as a failed result carrying the message, so callers
  // check Ok alone.
  const auto evaluate = [&](const char* text) {
    const QString syntaxError = State.CompileFilter(QString::fromLatin1(text));
    return syntaxError.isEmpty() ? State.EvaluateFilter() : TLuaCallResult{false, false, false, syntaxError};
  };
  // rawget skips the metamethods and would reveal a value left behind in a table. CAN.ID == 2
  // shows that the ordinary read still works, on the last of the rows 0 to 2.
  const TLuaCallResult untouched = evaluate(
      "return rawget(_ENV, 'CAN') == nil and rawget(_ENV, 'A') == nil and rawget(CAN, 'ID') == nil and "
      "rawget(A.CAN, 'DLC') == nil and CAN.ID == 2");
  EXPECT_TRUE(untouched.Ok && untouched.Truthy) << untouched.Error.toStdString();
  for (const char* write : {"CAN.ID = 1", "A.CAN.DLC = 1"}) EXPECT_FALSE(evaluate(write).Ok) << write;
  Row.SetRow(0, nullptr, {});
}

// Per row, a filter that reads integer and Boolean fields must not make garbage.
TEST_F(LuaElementProxies, AFilterOfIntegerAndBooleanFieldsAllocatesNothingPerRow) {
  std::vector<TCANMessage> records(2000, ProxyTestExtendedCAN());
  for (size_t i = 0; i < records.size(); ++i) records[i].dwID = uint32_t(i);
  ASSERT_EQ(State.CompileFilter(QStringLiteral("CAN.ID == 0x123 and CAN.IDE and not Row.Sources.A.CAN.Flags.ErrorAck")),
            QString());
  uint64_t allocationsAfterWarmUp = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    // The first 1000 rows may allocate while proxies and caches are built. 0x123 is 291, so the
    // one row that gets past the ID comparison falls among them.
    if (i == 1000) allocationsAfterWarmUp = State.AllocationCount();
    Row.SetRow(i + 1, &Data, {Element('A', records[i])});
    ASSERT_TRUE(State.EvaluateFilter().Ok);
    Row.SetRow(0, nullptr, {});
  }
  // The counts must be equal, so a single allocation in the last 1000 rows fails the test, whether
  // it comes from setting, evaluating or emptying the row.
  EXPECT_EQ(State.AllocationCount(), allocationsAfterWarmUp);
}

}  // namespace
