/*
 * Runs the extractors for CAN, CANopen, I2C, LIN, DMX512 and FlexRay on small streams of frames
 * and compares the values and positions they give. Each extractor first decides whether a frame is
 * its own, by identifier, address, start code or command, and then takes bytes from the data. Two
 * randomised tests hold the fast CAN paths to the item bits of a general extraction. The I2C
 * read-command filter keeps state between frames and between parts, so its tests also cut streams
 * into pieces.
 */
#include "buselements/extractors/frame_value_extractors.h"

#include "buselements/extractors/tests/bus_frames.h"
#include "buselements/extractors/tests/split_runs.h"
#include "objectmodel/values/expression_evaluator.h"
#include "processing/tests/can_value_extractor.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The length code is set after CanData has filled the frame, so it can disagree with the number of
// bytes given.
TCANMessage CanWithLength(uint32_t id, uint16_t dlc, std::vector<uint8_t> bytes) {
  TCANMessage m = CanData(id, std::move(bytes));
  m.wDLC = dlc;
  m.wCRC = 0x7777;  // what a read past the data field would see
  return m;
}

// Byte offsets count from 1: offset 3 with 16 bits takes the third and fourth bytes, 0xAB 0xCD,
// most significant first. The frame at 30 matches although it is an extended one, 257 at 20 does
// not, and the last frame has three bytes where four are needed.
TEST(CANValueExtractor, MatchesTheFullIdentifierAndReadsTheChosenBytes) {
  const auto worker = NewData<TWorkerCANValueExtractor>();
  worker->SetID(256);
  worker->SetBitsToExtract(bte16Bits);
  worker->SetByteOffset(3);
  worker->SetEndianness(enMSB);
  TCANMessage extended = CanData(256, {0, 0, 0x12, 0x34});
  extended.bIDE = 1;
  const TKXDataPtr out = worker->Process(
      Frames({CanData(256, {1, 2, 0xAB, 0xCD}), CanData(257, {1, 2, 3, 4}), extended, CanData(256, {1, 2, 3})}));
  EXPECT_EQ(Extracted(out), (TExtracted{{0xABCD, 0x1234}, {10, 30}}));
}

// Length codes above 8 still mean eight data bytes. Code 12 therefore does not make bytes 9 and 10
// readable, while code 15 with all bytes selected gives the eight bytes, least significant first.
TEST(CANValueExtractor, SelectionsBeyondTheDataFieldGiveNoValue) {
  struct Case {
    const char* what;
    TBitsToExtract bits;
    uint32_t offset;
    TCANMessage frame;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"four bytes of two", bte32Bits, 1, CanWithLength(1, 2, {1, 2}), {}},
      {"a code above 8 names the eight bytes", bte16Bits, 9, CanWithLength(1, 12, {1, 2, 3, 4, 5, 6, 7, 8}), {}},
      {"all bytes of a code above 8",
       bteAll,
       1,
       CanWithLength(1, 15, {1, 0, 0, 0, 0, 0, 0, 2}),
       {double(0x0200000000000001ull)}},
      {"the last byte of eight", bte8Bits, 8, CanWithLength(1, 9, {1, 2, 3, 4, 5, 6, 7, 8}), {8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto worker = NewData<TWorkerCANValueExtractor>();
    worker->SetID(1);
    worker->SetBitsToExtract(c.bits);
    worker->SetByteOffset(c.offset);
    EXPECT_EQ(Values(worker->Process(Frames({c.frame}))), c.values);
  }
}

// The CAN extractor reads byte selections straight from the frame; the general extraction of the
// base must give the same items.
TEST(CANValueExtractor, ByteSelectionsGiveTheItemsOfTheGeneralExtraction) {
  // The seed is fixed, so every run checks the same frames and settings and a failure can be
  // repeated.
  std::mt19937 random(17);
  std::vector<TCANMessage> frames(200);
  for (TCANMessage& f : frames) {
    // Lengths run from 0 to 9, which covers empty and short frames as well as one code above 8.
    f.wDLC = uint16_t(random() % 10);
    for (uint8_t& b : f.byarData) b = uint8_t(random());
  }
  for (int n = 0; n < 100; ++n) {
    const TCustomValueExtractor kind = random() % 2 ? cveInteger : cveUnsignedInteger;
    const TCustomValueConverter converter = random() % 2 ? cvcGainOffset : cvcNone;
    const TBitsToExtract bits = TBitsToExtract(1 + random() % 8);
    const uint32_t offset = 1 + random() % 8;
    const TEndianness order = random() % 2 ? enMSB : enLSB;
    // Taking the common base class lets one function set up both workers, so they cannot differ in
    // a setting.
    const auto configure = [&](TCustomWorkerBasicValueExtractor& w) {
      w.SetExtractor(kind);
      w.SetConverter(converter);
      w.SetBitsToExtract(bits);
      w.SetByteOffset(offset);
      w.SetEndianness(order);
      w.SetGain(-0.37);
      w.SetOffset(12.5);
    };
    // Neither the frames nor this worker are given an identifier; the frames match because both
    // keep their defaults.
    const auto direct = NewData<TWorkerCANValueExtractor>();
    const auto general = NewData<TCANValueExtractor>();
    configure(*direct);
    configure(*general);
    SCOPED_TRACE(testing::Message() << int(kind) << " " << int(converter) << " " << int(bits) << " " << offset);
    const TKXDataPtr a = direct->Process(Frames(frames)), b = general->Process(Frames(frames));
    // Type, raw bits and positions are compared. Comparing raw bits demands that the scaled
    // numbers agree exactly and not just nearly.
    EXPECT_EQ(a->GetArray()->GetElementType(), b->GetArray()->GetElementType());
    EXPECT_EQ(RawItems(a), RawItems(b));
    EXPECT_EQ(Indexes(a->GetBase()), Indexes(b->GetBase()));
  }
}

// The general extraction, frame by frame through variants, of the frames of one identifier.
class TGeneralCANExtraction : public TCANValueExtractor {
 protected:
  // The identifier test is added here so that the reference drops the same frames as the workers
  // under test, which filter by themselves.
  bool StoreValue(const void* AElement, void* ADest) override {
    return static_cast<const TCANMessage*>(AElement)->dwID == 0x181 && TCANValueExtractor::StoreValue(AElement, ADest);
  }
};

// Formulas run over whole runs of frames; every choice of extractor and converter must give the
// items of the general extraction bit for bit: across runs, with short data fields, other
// identifiers, NaN and infinite floats and widths no float has. The PDOs of CANopen (whose
// default identifier is 0x181) are read the same way.
TEST(CANValueExtractor, FormulasGiveTheItemsOfTheGeneralExtraction) {
  std::mt19937 random(23);
  std::vector<TCANMessage> frames(1500);
  // Each pattern serves two formulas: "1..4" sees its upper 32 bits and "1..8" all 64, so both
  // float widths meet special values.
  const uint64_t specials[] = {0x7FC0000000000000u, 0x7F80000000000000u, 0xFF80000000000000u, 0x7F800001FFF00001u,
                               0x7FF8000000000000u, 0xFFF0000000000000u, 0x7FF0000000000001u, 0x0000000100000001u};
  for (size_t i = 0; i < frames.size(); ++i) {
    TCANMessage& f = frames[i];
    // About one frame in four has another identifier, which leaves gaps inside the runs.
    f.dwID = random() % 4 ? 0x181 : 0x182;
    f.wDLC = uint16_t(random() % 12);
    for (uint8_t& b : f.byarData) b = uint8_t(random());
    // Every fifth frame takes the next pattern in turn. The shift starts at 56, so the top byte
    // lands in the first data byte: the first pattern begins with 0x7F, 0xC0.
    if (i % 5 == 0)  // most significant first, as "1..4" and "1..8" read them
      for (int b = 0; b < 8; ++b) f.byarData[b] = uint8_t(specials[i / 5 % std::size(specials)] >> (56 - 8 * b));
  }
  // The list mixes both byte orders, bit ranges, a group and an empty formula. "1[7]" is one bit
  // wide and "1..5" is 40, neither a float width, and "2..9" names a byte past the eight. With
  // three extractors and two converters this makes 72 combinations.
  const char* const formulas[] = {"1..4", "4..1", "1..8", "8..1", "1[3..0] 2 4[7..4]",          "2[0..7] 3",
                                  "1..5", "8",    "1[7]", "()",   "(1 2)[4..11] 3[2..4] 5 6 7", "2..9"};
  for (const char* formula : formulas)
    for (const TCustomValueExtractor kind : {cveInteger, cveUnsignedInteger, cveFloat})
      for (const TCustomValueConverter converter : {cvcNone, cvcGainOffset}) {
        const auto configure = [&](TCustomWorkerBasicValueExtractor& w) {
          w.SetExtractor(kind);
          w.SetConverter(converter);
          // The formula goes with this selection; the other choices take their bytes by offset and
          // width.
          w.SetBitsToExtract(bteExpression);
          w.SetExtractionFormula(formula);
          w.SetGain(-0.37);
          w.SetOffset(12.5);
        };
        // Just the CAN worker has to be told the identifier: the CANopen one starts with 0x181,
        // and the reference has it built in.
        const auto can = NewData<TWorkerCANValueExtractor>();
        can->SetID(0x181);
        const auto pdo = NewData<TWorkerCANOpenValueExtractor>();
        const auto general = NewData<TGeneralCANExtraction>();
        configure(*can);
        configure(*pdo);
        configure(*general);
        SCOPED_TRACE(testing::Message() << formula << " " << int(kind) << " " << int(converter));
        const TKXDataPtr expected = general->Process(Frames(frames));
        for (const TKXDataPtr& out : {can->Process(Frames(frames)), pdo->Process(Frames(frames))}) {
          EXPECT_EQ(out->GetArray()->GetElementType(), expected->GetArray()->GetElementType());
          EXPECT_EQ(RawItems(out), RawItems(expected));
          EXPECT_EQ(Indexes(out->GetBase()), Indexes(expected->GetBase()));
        }
      }
}

// The identifier is a base chosen by the filter plus the node: 385 is 0x180 + 1, and 773 is 0x300
// + 5. Node 133 has the low seven bits 5, so the identifier stays and "NodeID" is reported alone;
// where it does change, "ID" is reported first.
TEST(CANOpenValueExtractor, TheDefaultIdentifierFollowsFilterAndNode) {
  const auto worker = NewData<TWorkerCANOpenValueExtractor>();
  EXPECT_EQ(worker->GetID(), 385u);
  QStringList changes;
  worker->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { changes << name; });
  worker->SetFilter(cofPDO2rx);
  worker->SetNodeID(5);
  EXPECT_EQ(worker->GetID(), 773u);
  worker->SetNodeID(133);
  EXPECT_EQ(worker->GetID(), 773u) << "only the low seven bits of the node count";
  EXPECT_EQ(changes, (QStringList{"ID", "Filter", "ID", "NodeID", "NodeID"}));
  // Once the default is switched off the identifier keeps its last value, and a new node no longer
  // moves it.
  worker->SetDefaultID(false);
  worker->SetNodeID(7);
  EXPECT_EQ(worker->GetID(), 773u);
  // An expedited SDO has four data bytes, so 32 bits are offered and 40 are not. The choices form
  // a bit mask indexed by the enum value.
  worker->SetFilter(cofSDOUpload);
  EXPECT_FALSE((worker->GetBitsToExtracts() >> bte40Bits) & 1);
  EXPECT_TRUE((worker->GetBitsToExtracts() >> bte32Bits) & 1);
}

// A value needs the command, the index and the subindex to fit. 0x41 has the expedited bit clear
// and gives nothing, as do index 0x2001 and subindex 2. Command 0x43 counts for uploads but not
// under the download filter.
TEST(CANOpenValueExtractor, ExpeditedSDOsOfTheObjectGiveTheirDataBytes) {
  struct Case {
    TCANOpenFilter filter;
    uint8_t command;
    uint16_t index;
    uint8_t sub;
    std::vector<double> values;
  };
  // Data bytes 4..7 are 0x11 0x22 0x33 0x44: two of them read 0x2211, four 0x44332211.
  const Case cases[] = {
      {cofSDOUpload, 0x4B, 0x2000, 1, {0x2211}},     {cofSDOUpload, 0x4F, 0x2000, 1, {0x2211}},
      {cofSDOUpload, 0x47, 0x2000, 1, {0x44332211}}, {cofSDOUpload, 0x43, 0x2000, 1, {0x44332211}},
      {cofSDOUpload, 0x41, 0x2000, 1, {}},           {cofSDOUpload, 0x43, 0x2001, 1, {}},
      {cofSDOUpload, 0x43, 0x2000, 2, {}},           {cofSDODownload, 0x23, 0x2000, 1, {0x44332211}},
      {cofSDODownload, 0x43, 0x2000, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.filter) << " command " << int(c.command));
    const auto worker = NewData<TWorkerCANOpenValueExtractor>();
    worker->SetFilter(c.filter);
    worker->SetObjectIndex(0x2000);
    worker->SetObjectSubIndex(1);
    // GetID is asked after SetFilter, since the identifier follows the filter. The object index
    // goes low byte first: 0x2000 is sent as 0x00 0x20.
    const TCANMessage frame =
        CanData(worker->GetID(), {c.command, uint8_t(c.index), uint8_t(c.index >> 8), c.sub, 0x11, 0x22, 0x33, 0x44});
    EXPECT_EQ(Values(worker->Process(Frames({frame}))), c.values);
  }
}

// Length code 14 does not make a ninth byte readable, while byte 2 of the same frame is.
TEST(CANOpenValueExtractor, PDOsReadAtMostTheEightDataBytes) {
  const auto worker = NewData<TWorkerCANOpenValueExtractor>();
  worker->SetBitsToExtract(bte8Bits);
  worker->SetByteOffset(9);
  EXPECT_EQ(Values(worker->Process(Frames({CanWithLength(385, 14, {1, 2, 3, 4, 5, 6, 7, 8})}))), std::vector<double>{});
  worker->SetByteOffset(2);
  EXPECT_EQ(Values(worker->Process(Frames({CanWithLength(385, 14, {1, 2, 3, 4, 5, 6, 7, 8})}))),
            std::vector<double>{2});
}

// The seven transfers stand at 10 to 70. With read command 0x10 the write at 10 arms the filter
// and the reads at 20 and 40 pass; the read of address 0x51 between them changes nothing. The
// write of 0x11 at 50 disarms it, so the read at 60 is dropped. An empty command matches no read.
TEST(I2CValueExtractor, FiltersTransfersByAddressDirectionAndCommand) {
  // The transfers are built anew for each case, so no case depends on the data references of
  // another.
  const auto transfers = [] {
    return Frames({I2CTransfer(0x50, false, {0x10}), I2CTransfer(0x50, true, {0x12, 0x34}),
                   I2CTransfer(0x51, true, {9, 9}), I2CTransfer(0x50, true, {0x56, 0x78}),
                   I2CTransfer(0x50, false, {0x11}), I2CTransfer(0x50, true, {1, 2}),
                   I2CTransfer(0x50, false, {0x10, 0xAA})});
  };
  struct Case {
    TI2CFilter filter;
    const char* command;
    TExtracted expected;
  };
  const Case cases[] = {
      {i2cfRead, "", {{0x1234, 0x5678, 0x0102}, {20, 40, 60}}}, {i2cfWrite, "", {{0x10, 0x11, 0x10AA}, {10, 50, 70}}},
      {i2cfReadCommand, "0x10", {{0x1234, 0x5678}, {20, 40}}},  {i2cfReadCommand, "", {}},
      {i2cfWriteCommand, "16", {{0x10, 0x10AA}, {10, 70}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.filter) << " " << c.command);
    const auto worker = NewData<TWorkerI2CValueExtractor>();
    worker->SetAddress(0x50);
    worker->SetFilter(c.filter);
    worker->SetCommandExpression(c.command);
    worker->SetBitsToExtract(bteAll);
    EXPECT_EQ(Extracted(worker->Process(transfers())), c.expected);
  }
}

// A transfer without data, or with data that are not bytes, is passed over without an error, and
// the good one between them keeps its position 20.
TEST(I2CValueExtractor, ReadsBigEndianWordsAndSkipsMissingData) {
  const auto worker = NewData<TWorkerI2CValueExtractor>();
  EXPECT_EQ(worker->GetEndianness(), enMSB);
  worker->SetBitsToExtract(bte16Bits);
  TI2CMessage noData{};
  noData.dwFlags = uint32_t(I2C_FLAG_READ);
  TI2CMessage notBytes = noData;
  // detach hands the reference over to the record. Without it the temporary pointer would release
  // the array at the end of the statement.
  notBytes.Data = ComPtr<IInterface>(ArrayOf(vtFloat64, std::vector<double>{1, 2})).detach();
  EXPECT_EQ(Extracted(worker->Process(Frames({noData, I2CTransfer(0, true, {0x12, 0x34}), notBytes}))),
            (TExtracted{{0x1234}, {20}}));
  // 300 does not fit in a byte; the setter throws and the previous expression, here the empty one,
  // stays in force.
  EXPECT_THROW(worker->SetCommandExpression("300"), EExpressionError);
  EXPECT_EQ(worker->GetCommandExpression(), "");
}

// The write and the read it arms arrive in separate calls on the same worker. The second part
// carries the continuation flag, so the armed state survives; the third call has no such flag and
// starts a new stream.
TEST(I2CValueExtractor, AReadCommandArmsReadsOfLaterParts) {
  const auto worker = NewData<TWorkerI2CValueExtractor>();
  worker->SetFilter(i2cfReadCommand);
  worker->SetCommandExpression("0x10");
  worker->SetBitsToExtract(bte8Bits);
  EXPECT_EQ(Values(worker->Process(Frames({I2CTransfer(0, false, {0x10})}, 0))), std::vector<double>{});
  EXPECT_EQ(Values(worker->Process(Frames({I2CTransfer(0, true, {7})}, kDataContinuation | kDataFinal, 1))),
            std::vector<double>{7});
  EXPECT_EQ(Values(worker->Process(Frames({I2CTransfer(0, true, {8})}))), std::vector<double>{})
      << "a new stream starts disarmed";
}

TEST(FrameValueExtractors, LINDMX512AndFlexRayMatchTheirIdentifiers) {
  const auto lin = NewData<TWorkerLINValueExtractor>();
  lin->SetFID(5);
  lin->SetBitsToExtract(bte8Bits);
  lin->SetByteOffset(2);
  TLINMessage a{}, b{}, longer{};
  // The low six bits of a LIN protected identifier are the frame identifier and the upper two are
  // parity: 0xC5 & 0x3F is 5, which matches, and 0x06 gives 6.
  a.byPID = 0xC5;
  a.wDataLength = 2;
  a.byarData[1] = 0x42;
  b.byPID = 0x06;
  b.wDataLength = 2;
  longer = a;
  // A length of 40 exceeds the eight data bytes. Byte 2 is still read, while byte 9 is refused
  // even though the length would cover it.
  longer.wDataLength = 40;
  EXPECT_EQ(Extracted(lin->Process(Frames({a, b, longer}))), (TExtracted{{0x42, 0x42}, {10, 30}}));
  lin->SetByteOffset(9);
  EXPECT_EQ(Values(lin->Process(Frames({longer}))), std::vector<double>{}) << "past the eight data bytes";

  const auto dmx = NewData<TWorkerDMX512ValueExtractor>();
  dmx->SetStartCode(0xCC);
  dmx->SetBitsToExtract(bte8Bits);
  // The first frame passes, the second has another start code, and the third matches but has no
  // slots to read.
  TDMX512Message p{}, q{}, empty{};
  p.byStartCode = 0xCC;
  p.Slots = WordsRef({0x21, 0x22});
  q.Slots = WordsRef({0x31});
  empty.byStartCode = 0xCC;
  EXPECT_EQ(Extracted(dmx->Process(Frames({p, q, empty}))), (TExtracted{{0x21}, {10}}));

  const auto flexray = NewData<TWorkerFlexRayValueExtractor>();
  flexray->SetFrameID(12);
  flexray->SetBitsToExtract(bte16Bits);
  TFlexRayMessage f{}, g{};
  f.wFrameID = 12;
  f.Data = WordsRef({0x01, 0x02});
  g.wFrameID = 13;
  g.Data = WordsRef({0x03, 0x04});
  EXPECT_EQ(Extracted(flexray->Process(Frames({f, g}))), (TExtracted{{0x0201}, {10}}));
}

// Writes start with 0x10 or 0x11 about equally often, so the filter is armed and disarmed
// throughout, and cuts can fall between a command and its reads. Transfers of address 0x51 are
// mixed in and must not affect the state.
TEST(I2CValueExtractor, ReadCommandsArmReadsAcrossRandomParts) {
  std::mt19937 random(3);
  std::vector<TI2CMessage> stream;
  for (int i = 0; i < 300; ++i) {
    const bool read = random() % 2;
    const uint8_t first = read ? uint8_t(random()) : uint8_t(0x10 + random() % 2);  // commands 0x10 and 0x11
    stream.push_back(I2CTransfer(uint16_t(0x50 + random() % 2), read, {first, uint8_t(random())}));
  }
  ExpectSplitsGiveTheWholeResult<TWorkerI2CValueExtractor>(
      [] {
        // A factory is passed instead of a worker, so that a run can begin with a fresh, disarmed
        // one.
        const auto w = NewData<TWorkerI2CValueExtractor>();
        w->SetAddress(0x50);
        w->SetFilter(i2cfReadCommand);
        w->SetCommandExpression("0x10");
        w->SetBitsToExtract(bte16Bits);
        return w;
      },
      stream, 5);
  RecordArray(stream, 0, false);  // the array takes the stream's references and lets them go
}

}  // namespace
