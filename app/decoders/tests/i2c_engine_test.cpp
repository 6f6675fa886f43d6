// SPDX-License-Identifier: GPL-3.0-or-later
// I2C messages from SCL and SDA lines.

#include "decoders/edges/same_index_base_worker.h"
#include "decoders/i2c/edges_to_i2c_worker.h"

#include "decoders/tests/decoder_test_data.h"

#include "arrays/bus_flags.h"
#include "data/array_services.h"
#include "processing/pulse/edge_detection_worker.h"

#include <gtest/gtest.h>

namespace {

// Two logic lines at 0 V and 3.3 V as a bus master drives them, h samples per clock half.
struct TI2CLines {
  std::vector<double> Scl, Sda;
  int64_t Half = 5;
  std::vector<int64_t> Starts, Stops;  // sample positions of the conditions

  void Hold(int64_t n) {
    for (int64_t k = 0; k < n; ++k) {
      Scl.push_back(Scl.empty() ? 3.3 : Scl.back());
      Sda.push_back(Sda.empty() ? 3.3 : Sda.back());
    }
  }
  void SetScl(bool high) { Hold(1), Scl.back() = high ? 3.3 : 0; }
  void SetSda(bool high) { Hold(1), Sda.back() = high ? 3.3 : 0; }
  void Start() {
    // From idle or, repeated, from the end of an acknowledge bit.
    SetSda(true), Hold(Half), SetScl(true), Hold(Half);
    Starts.push_back(int64_t(Sda.size()));
    SetSda(false), Hold(Half), SetScl(false);
  }
  void Bit(bool b) { Hold(Half / 2), SetSda(b), Hold(Half), SetScl(true), Hold(Half), SetScl(false); }
  void Byte(uint8_t b, bool ack) {
    for (int k = 7; k >= 0; --k) Bit((b >> k) & 1);
    Bit(!ack);
  }
  void Stop() {
    Hold(Half / 2), SetSda(false), Hold(Half), SetScl(true), Hold(Half);
    Stops.push_back(int64_t(Sda.size()));
    SetSda(true), Hold(3 * Half);
  }
};

struct TI2CResult {
  uint16_t Address = 0;
  uint32_t Flags = 0;
  std::vector<uint8_t> Data;
  std::vector<bool> Ack;
  float SpeedMin = 0, SpeedMax = 0, SpeedAverage = 0;
  TSection64 Range{};
  bool operator==(const TI2CResult&) const = default;
};
void PrintTo(const TI2CResult& m, std::ostream* os) {
  *os << "addr " << m.Address << " flags " << m.Flags << " bytes " << m.Data.size() << " acks " << m.Ack.size()
      << " at " << m.Range.nBegin << ".." << m.Range.nEnd;
}

std::vector<TI2CResult> I2CMessagesOf(const TKXDataPtr& out) {
  std::vector<TI2CResult> result;
  if (!out) return result;
  const ComPtr<IArrayNew> array = out->GetArray();
  const int64_t n = data_arrays::ArrayCount(array.get());
  if (n == 0) return result;
  const std::vector<TSection64> ranges = Sections(out->GetBase());
  const data_arrays::TArrayData raw(array.get());
  for (int64_t k = 0; k < n; ++k) {
    const TI2CMessage& m = raw.As<TI2CMessage>()[k];
    TI2CResult r{m.wAddress,           m.dwFlags,        {}, {}, m.rClockSpeedMin, m.rClockSpeedMax,
                 m.rClockSpeedAverage, ranges[size_t(k)]};
    const auto* data = dynamic_cast<IArrayNew*>(m.Data);
    const auto* ack = dynamic_cast<IArrayNew*>(m.Ack);
    for (int64_t i = 0; data && i < data_arrays::ArrayCount(const_cast<IArrayNew*>(data)); ++i)
      r.Data.push_back(data_arrays::TArrayData(const_cast<IArrayNew*>(data)).As<uint8_t>()[i]);
    for (int64_t i = 0; ack && i < data_arrays::ArrayCount(const_cast<IArrayNew*>(ack)); ++i)
      r.Ack.push_back(data_arrays::TArrayData(const_cast<IArrayNew*>(ack)).As<int16_t>()[i] != 0);
    result.push_back(r);
  }
  return result;
}

// The engine behind edge detection and the common index base, fed the record in parts.
std::vector<TI2CResult> DecodeI2C(const TI2CLines& lines, const std::vector<int64_t>& cuts = {},
                                  bool ignoreTenBit = false) {
  const ComPtr<TWorkerDetectEdges> sclEdges = NewData<TWorkerDetectEdges>(), sdaEdges = NewData<TWorkerDetectEdges>();
  const ComPtr<TWorkerSameIndexBase> common = NewData<TWorkerSameIndexBase>();
  const ComPtr<TWorkerEdgesToI2C> engine = NewData<TWorkerEdgesToI2C>();
  engine->SetIgnoreTenBitAddressing(ignoreTenBit);
  const std::vector<TKXDataPtr> scl = CutRecord(SignalOf(vtFloat64, lines.Scl, 1e-6), cuts);
  const std::vector<TKXDataPtr> sda = CutRecord(SignalOf(vtFloat64, lines.Sda, 1e-6), cuts);
  std::vector<TI2CResult> all;
  for (size_t k = 0; k < scl.size(); ++k) {
    TKXDataPtr a, b;
    common->Process({sclEdges->Process(scl[k]), sdaEdges->Process(sda[k])}, {&a, &b});
    if (!a) continue;
    for (const TI2CResult& m : I2CMessagesOf(engine->Process({a, b}))) all.push_back(m);
  }
  return all;
}

std::vector<bool> Acks(std::initializer_list<bool> bits) { return bits; }

TEST(I2CEngine, WriteWithANotAcknowledgedLastByte) {
  TI2CLines lines;
  lines.Hold(10), lines.Start(), lines.Byte(0xA0, true), lines.Byte(0x12, true), lines.Byte(0x34, false), lines.Stop();
  const auto m = DecodeI2C(lines);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Address, 0x50);
  EXPECT_EQ(m[0].Flags, uint32_t(I2C_FLAG_STOP));
  EXPECT_EQ(m[0].Data, (std::vector<uint8_t>{0x12, 0x34}));
  EXPECT_EQ(m[0].Ack, Acks({true, true, false}));
  EXPECT_EQ(m[0].Range, (TSection64{lines.Starts[0], lines.Stops[0]}));
  // One clock period is 15 samples of 1 us throughout.
  EXPECT_NEAR(m[0].SpeedAverage, 1e6 / 15, 1);
  EXPECT_NEAR(m[0].SpeedMin, 1e6 / 15, 1);
  EXPECT_NEAR(m[0].SpeedMax, 1e6 / 15, 1);
}

TEST(I2CEngine, TenBitAddressesAndTheirOrdinaryReading) {
  TI2CLines lines;
  lines.Hold(10), lines.Start(), lines.Byte(0xF3, true), lines.Byte(0x45, true), lines.Stop();
  const auto ten = DecodeI2C(lines);
  ASSERT_EQ(ten.size(), 1u);
  EXPECT_EQ(ten[0].Address, 0x145);
  EXPECT_EQ(ten[0].Flags, uint32_t(I2C_FLAG_READ | I2C_FLAG_TENBITADDRESS | I2C_FLAG_STOP));
  EXPECT_TRUE(ten[0].Data.empty());
  EXPECT_EQ(ten[0].Ack, Acks({true, true}));
  const auto seven = DecodeI2C(lines, {}, true);
  ASSERT_EQ(seven.size(), 1u);
  EXPECT_EQ(seven[0].Address, 0x79);
  EXPECT_EQ(seven[0].Flags & I2C_FLAG_TENBITADDRESS, 0u);
  EXPECT_EQ(seven[0].Data, (std::vector<uint8_t>{0x45}));
}

// A master reads a ten-bit slave by writing both address bytes, then, after a repeated START,
// sending only the first byte again with the read bit: the byte after it is data.
TEST(I2CEngine, TenBitReadsAfterARepeatedStart) {
  constexpr uint32_t kTenBitRead = I2C_FLAG_READ | I2C_FLAG_TENBITADDRESS;
  struct TCase {
    const char* Name;
    uint8_t ReadFirst;  // the first byte after the repeated START
    bool StopBetween;   // STOP and START instead of the repeated START
    uint16_t Address;   // of the second message
    uint32_t Flags;
    std::vector<uint8_t> Data;
  };
  const TCase cases[] = {
      {"the slave just written", 0xF5, false, 0x201, kTenBitRead | I2C_FLAG_STOP, {0xBC, 0x5D}},
      {"other upper bits", 0xF3, false, 0x1BC, kTenBitRead | I2C_FLAG_STOP, {0x5D}},
      {"after a STOP", 0xF5, true, 0x2BC, kTenBitRead | I2C_FLAG_STOP, {0x5D}},
  };
  for (const TCase& c : cases) {
    TI2CLines lines;
    lines.Hold(10), lines.Start(), lines.Byte(0xF4, true), lines.Byte(0x01, true), lines.Byte(0x10, true);
    if (c.StopBetween) lines.Stop();
    lines.Start(), lines.Byte(c.ReadFirst, true), lines.Byte(0xBC, true), lines.Byte(0x5D, false), lines.Stop();
    const auto m = DecodeI2C(lines);
    ASSERT_EQ(m.size(), 2u) << c.Name;
    EXPECT_EQ(m[0].Address, 0x201) << c.Name;
    EXPECT_EQ(m[0].Flags, uint32_t(I2C_FLAG_TENBITADDRESS) | (c.StopBetween ? uint32_t(I2C_FLAG_STOP) : 0u)) << c.Name;
    EXPECT_EQ(m[0].Data, (std::vector<uint8_t>{0x10})) << c.Name;
    EXPECT_EQ(m[1].Address, c.Address) << c.Name;
    EXPECT_EQ(m[1].Flags, c.Flags) << c.Name;
    EXPECT_EQ(m[1].Data, c.Data) << c.Name;
    EXPECT_EQ(m[1].Ack, Acks({true, true, false})) << c.Name;
  }
  // The slave stays addressed over further repeated STARTs that read it, wherever the record is
  // cut, and until another address comes.
  TI2CLines lines;
  lines.Hold(10), lines.Start(), lines.Byte(0xF4, true), lines.Byte(0x01, true);
  lines.Start(), lines.Byte(0xF5, true), lines.Byte(0x11, false);
  lines.Start(), lines.Byte(0xF5, true), lines.Byte(0x22, false);
  lines.Start(), lines.Byte(0xA1, true), lines.Byte(0x33, false);
  lines.Start(), lines.Byte(0xF5, true), lines.Byte(0x44, true), lines.Byte(0x55, false), lines.Stop();
  const std::vector<std::pair<uint16_t, std::vector<uint8_t>>> expected = {
      {0x201, {}}, {0x201, {0x11}}, {0x201, {0x22}}, {0x50, {0x33}}, {0x244, {0x55}}};
  const int64_t n = int64_t(lines.Sda.size());
  for (const std::vector<int64_t>& cuts :
       std::vector<std::vector<int64_t>>{{}, {lines.Starts[2] - 3}, {n / 3, n / 2}}) {
    const auto m = DecodeI2C(lines, cuts);
    ASSERT_EQ(m.size(), expected.size());
    for (size_t k = 0; k < m.size(); ++k) {
      EXPECT_EQ(m[k].Address, expected[k].first) << k;
      EXPECT_EQ(m[k].Data, expected[k].second) << k;
    }
  }
  // Ignoring ten-bit addresses reads the same bytes as seven-bit ones.
  const auto seven = DecodeI2C(lines, {}, true);
  ASSERT_EQ(seven.size(), expected.size());
  EXPECT_EQ(seven[1].Address, 0x7A);
  EXPECT_EQ(seven[1].Data, (std::vector<uint8_t>{0x11}));
}

TEST(I2CEngine, ARepeatedStartEndsOneMessageAndBeginsTheNext) {
  TI2CLines lines;
  lines.Hold(10), lines.Start(), lines.Byte(0xA0, true), lines.Byte(0x01, true);
  lines.Start(), lines.Byte(0xA1, true), lines.Byte(0x77, false), lines.Stop();
  const auto m = DecodeI2C(lines);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].Flags, 0u);
  EXPECT_EQ(m[0].Range, (TSection64{lines.Starts[0], lines.Starts[1]}));
  const int64_t secondBegin = m[1].Range.nBegin;  // a packed record: compared by value
  EXPECT_EQ(secondBegin, lines.Starts[1]);
  EXPECT_EQ(m[1].Flags, uint32_t(I2C_FLAG_READ | I2C_FLAG_STOP));
  EXPECT_EQ(m[1].Data, (std::vector<uint8_t>{0x77}));
}

TEST(I2CEngine, SpecialFirstBytesAreClassified) {
  const std::vector<std::pair<uint8_t, uint32_t>> cases = {{0x00, I2C_FLAG_GENERALCALLADDRESS},
                                                           {0x01, I2C_FLAG_STARTBYTE | I2C_FLAG_READ},
                                                           {0x03, I2C_FLAG_CBUSADDRESS | I2C_FLAG_READ},
                                                           {0xF9, I2C_FLAG_DEVICEID | I2C_FLAG_READ},
                                                           {0x0A, I2C_FLAG_HSMODEMASTERCODE},
                                                           {0x05, I2C_FLAG_RESERVEDFORFUTUREPURPOSES | I2C_FLAG_READ},
                                                           {0xFC, I2C_FLAG_RESERVEDFORFUTUREPURPOSES}};
  for (const auto& [first, flag] : cases) {
    TI2CLines lines;
    lines.Hold(10), lines.Start(), lines.Byte(first, true), lines.Stop();
    const auto m = DecodeI2C(lines);
    ASSERT_EQ(m.size(), 1u) << int(first);
    EXPECT_EQ(m[0].Flags, flag | I2C_FLAG_STOP) << int(first);
  }
}

TEST(I2CEngine, AStopInsideAByteDropsTheIncompleteByte) {
  TI2CLines lines;
  lines.Hold(10), lines.Start(), lines.Byte(0xA0, true), lines.Byte(0x12, true);
  for (int k = 0; k < 5; ++k) lines.Bit(true);
  lines.Stop();
  const auto m = DecodeI2C(lines);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Data, (std::vector<uint8_t>{0x12}));
  EXPECT_EQ(m[0].Ack, Acks({true, true}));
}

TEST(I2CEngine, AStartWithoutAWholeByteBeforeTheNextConditionIsNoMessage) {
  // A START and a STOP (with the STOP's own clock rise), a START and a repeated one, and five bits
  // before a STOP: no one was addressed. The transfer after them reads as sent.
  TI2CLines lines;
  lines.Hold(10), lines.Start(), lines.Stop();
  lines.Hold(4), lines.Start(), lines.Start();
  for (int k = 0; k < 5; ++k) lines.Bit(true);
  lines.Stop();
  lines.Hold(4), lines.Start(), lines.Byte(0xA0, true), lines.Byte(0x12, true), lines.Stop();
  const auto m = DecodeI2C(lines);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Address, 0x50);
  EXPECT_EQ(m[0].Data, (std::vector<uint8_t>{0x12}));
  EXPECT_EQ(m[0].Range, (TSection64{lines.Starts[3], lines.Stops[2]}));
}

TEST(I2CEngine, AStopWhileIdleChangesNothingWhereverTheRecordIsCut) {
  // SDA low while SCL is low, then high while SCL is high: a second STOP on an idle bus, which
  // leaves the message its own end.
  TI2CLines lines;
  lines.Hold(10), lines.Start(), lines.Byte(0xA0, true), lines.Byte(0x12, true), lines.Stop();
  lines.SetScl(false), lines.Hold(2), lines.SetSda(false), lines.Hold(2), lines.SetScl(true), lines.Hold(2);
  lines.SetSda(true), lines.Hold(10);
  const int64_t n = int64_t(lines.Sda.size());
  for (const std::vector<int64_t>& cuts : std::vector<std::vector<int64_t>>{{}, {n - 8}, {lines.Stops[0] + 4}}) {
    const auto m = DecodeI2C(lines, cuts);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Range, (TSection64{lines.Starts[0], lines.Stops[0]}));
  }
}

TEST(I2CEngine, AMessageCutByPartsIsOutputOnceAndComplete) {
  TI2CLines lines;
  lines.Hold(10), lines.Start(), lines.Byte(0xA0, true), lines.Byte(0x12, true), lines.Stop();
  lines.Hold(4), lines.Start(), lines.Byte(0xA1, true), lines.Byte(0x9C, false), lines.Stop();
  const auto whole = DecodeI2C(lines);
  ASSERT_EQ(whole.size(), 2u);
  const int64_t n = int64_t(lines.Sda.size());
  std::vector<int64_t> failing;
  for (int64_t cut = 1; cut < n; ++cut)
    if (DecodeI2C(lines, {cut}) != whole) failing.push_back(cut);
  EXPECT_EQ(failing, std::vector<int64_t>{});
  EXPECT_EQ(DecodeI2C(lines, {7, 31, 32, 90, 150, 151, 152}), whole);
}

TEST(I2CEngine, ATransferTheRecordEndsInIsGivenWithoutItsStop) {
  TI2CLines lines;
  lines.Hold(10), lines.Start(), lines.Byte(0xA0, true), lines.Byte(0x12, true), lines.Stop();
  lines.Hold(4), lines.Start(), lines.Byte(0xA0, true), lines.Byte(0x34, true), lines.Byte(0x56, false);
  for (int k = 0; k < 3; ++k) lines.Bit(true);  // a byte the record cuts
  lines.Hold(40);
  const int64_t last = int64_t(lines.Sda.size()) - 1;
  const int64_t n = last + 1;
  for (const std::vector<int64_t>& cuts : std::vector<std::vector<int64_t>>{{}, {lines.Starts[1] + 20}, {n - 5}}) {
    const auto m = DecodeI2C(lines, cuts);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].Address, 0x50);
    EXPECT_EQ(m[1].Flags, 0u);
    EXPECT_EQ(m[1].Data, (std::vector<uint8_t>{0x34, 0x56}));
    EXPECT_EQ(m[1].Ack, Acks({true, true, false}));
    EXPECT_EQ(m[1].Range, (TSection64{lines.Starts[1], last}));
  }
  // A START the record ends after, before a byte is complete, is no transfer.
  TI2CLines opened;
  opened.Hold(10), opened.Start(), opened.Bit(true), opened.Bit(false), opened.Hold(20);
  EXPECT_TRUE(DecodeI2C(opened).empty());
}

TEST(I2CEngine, AByteWhoseEightBitsCameBeforeTheRecordsEndIsKept) {
  // The record ends after the eighth clock of 0x56 (the byte without an acknowledge bit), while its
  // ninth clock is high, as it falls, or later; and after the eighth clock of an address byte.
  TI2CLines lines;
  lines.Hold(10), lines.Start(), lines.Byte(0xA0, true), lines.Byte(0x34, true);
  for (int k = 7; k >= 0; --k) lines.Bit((0x56 >> k) & 1);
  const int64_t eighth = int64_t(lines.Scl.size());
  lines.Hold(lines.Half / 2), lines.SetSda(true), lines.Hold(lines.Half), lines.SetScl(true);
  const int64_t ninth = int64_t(lines.Scl.size()) - 1;
  lines.Hold(lines.Half), lines.SetScl(false), lines.Hold(lines.Half);
  struct Case {
    int64_t end;
    std::vector<bool> acks;
  };
  const Case cases[] = {{eighth, Acks({true, true})},
                        {ninth + 1, Acks({true, true, false})},
                        {ninth + 2, Acks({true, true, false})},
                        {ninth + lines.Half + 1, Acks({true, true, false})},
                        {ninth + lines.Half + 3, Acks({true, true, false})}};
  for (const Case& c : cases) {
    TI2CLines cut = lines;
    cut.Scl.resize(size_t(c.end)), cut.Sda.resize(size_t(c.end));
    for (const std::vector<int64_t>& cuts : std::vector<std::vector<int64_t>>{{}, {c.end - 1}, {eighth - 3}}) {
      const auto m = DecodeI2C(cut, cuts);
      ASSERT_EQ(m.size(), 1u) << "ends at " << c.end;
      EXPECT_EQ(m[0].Data, (std::vector<uint8_t>{0x34, 0x56})) << "ends at " << c.end;
      EXPECT_EQ(m[0].Ack, c.acks) << "ends at " << c.end;
    }
  }
  TI2CLines address;
  address.Hold(10), address.Start();
  for (int k = 7; k >= 0; --k) address.Bit((0xA3 >> k) & 1);
  address.Hold(3);
  const auto m = DecodeI2C(address);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Address, 0x51);
  EXPECT_EQ(m[0].Flags, uint32_t(I2C_FLAG_READ));
  EXPECT_TRUE(m[0].Ack.empty());
}

TEST(I2CEngine, DataSetUpInTheSampleInWhichTheClockRisesIsNoCondition) {
  // 100 kHz sampled at 200 kHz: SCL high and low one sample each, so SDA takes each bit's value
  // in the sample in which SCL rises. Only the START and the STOP change SDA while SCL stays high.
  TI2CLines lines;
  const auto sample = [&lines](bool scl, bool sda) {
    lines.Scl.push_back(scl ? 3.3 : 0);
    lines.Sda.push_back(sda ? 3.3 : 0);
  };
  for (int k = 0; k < 4; ++k) sample(true, true);
  sample(true, false);  // START
  for (const uint8_t b : {uint8_t(0xA0), uint8_t(0x00), uint8_t(0x0F), uint8_t(0x55)})
    for (int bit = 8; bit >= 0; --bit) {
      sample(false, lines.Sda.back() > 1);
      sample(true, bit > 0 && ((b >> (bit - 1)) & 1));  // the ninth bit: the slave's acknowledge
    }
  sample(false, false), sample(true, false), sample(true, true), sample(true, true);  // STOP
  const auto m = DecodeI2C(lines);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Address, 0x50);
  EXPECT_EQ(m[0].Flags, uint32_t(I2C_FLAG_STOP));
  EXPECT_EQ(m[0].Data, (std::vector<uint8_t>{0x00, 0x0F, 0x55}));
  EXPECT_EQ(m[0].Ack, Acks({true, true, true, true}));
}

}  // namespace
