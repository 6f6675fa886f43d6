// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 oscilloscope's info tree, capability record, clock generator
// programming and ADC configuration.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "devicemodel/hardware_exceptions.h"
#include "drivers/qv5/qv5_clock.h"
#include "drivers/tests/qv5_fixture.h"
#include "hardware/verifiers/qv5_verifier.h"

namespace korvex::hw::usb_testing {
namespace {

// Builds the tree from its parts, parses it and reads the calibration, so an exception from any of
// the three steps reaches the test.
QV5Calibration parse(const Qv5TreeParts& parts) { return readQV5Calibration(*parsedTree(qv5Tree(parts))); }

// Optional chunks that are absent must lead to defaults and not to a refusal. The default memory
// of 67107840 samples is 0x4000000 less the 1024 reserved ones that
// CapabilitiesFollowTheCalibration checks.
TEST(Qv5InfoTreeTest, TheLeastTreeGivesTheDefaults) {
  Qv5TreeParts least;
  least.channels = {{riffChunk("EBGD", filled(36, 0))}};  // no "NUM ": the first channel
  const QV5Calibration c = parse(least);
  EXPECT_EQ(c.sampleRateLimits, (std::array<double, 3>{500e6, 200e6, 100e6}));
  EXPECT_EQ(c.memorySamples, 67107840u);
  EXPECT_EQ(c.streamRateLimit, 40e6);
  EXPECT_FALSE(c.foppPresent);
  EXPECT_EQ(c.referenceTemperature, kQV5NoReferenceTemperature);
  EXPECT_EQ(c.coarseGainSteps, (std::array<uint8_t, 4>{20, 21, 22, 23}));
  EXPECT_EQ(c.resistanceKind, kQV5ResistanceNone);
}

TEST(Qv5InfoTreeTest, ChannelEntriesByNumber) {
  Qv5TreeParts parts;
  std::vector<Bytes> skipped = qv5Channel(1);
  // Channel number 5 does not exist. The entry is passed over without an error, and the 99s put
  // into its EBGD would show up if it were stored under its position instead.
  skipped[0] = riffChunk("NUM ", u32(5));
  skipped[2] = riffChunk("EBGD", filled(36, 99));
  parts.channels = {qv5Channel(0), skipped};
  const QV5Calibration c = parse(parts);
  EXPECT_EQ(c.channels[1].trimsState1[0], 0);  // the entry numbered 5 was skipped
  EXPECT_EQ(c.channels[0].trimsState1[0], 2);
  // The fixture fills offsets with rising values; row 3, column 8 is element 3 * 9 + 8 = 35, the
  // last of the 36.
  EXPECT_EQ(c.channels[0].offsets[3][8], 0x8000 + 35);
  EXPECT_DOUBLE_EQ(c.channels[0].temperatureCoefficients[3], 0.004);
}

// Each case spoils one part of an otherwise usable tree, and the name in SCOPED_TRACE tells which.
// The exception type is left open, since the constructor turns such failures into ENoCalibration,
// as AnUnusableTreeIsNoCalibration shows.
TEST(Qv5InfoTreeTest, UnusableTreesAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    Qv5TreeParts parts;
  };
  std::vector<Case> cases;
  cases.push_back({"no ESCP", {}});
  cases.back().parts.withScope = false;
  cases.push_back({"no ECHN", {}});
  cases.back().parts.channels.clear();
  cases.push_back({"no EFSG", {}});
  cases.back().parts.withCoarseSteps = false;
  cases.push_back({"EBGD of 35 bytes", {}});
  // One byte short of the 36 needed. Channel 0 is intact, so a single bad channel is enough to
  // refuse the whole tree.
  cases.back().parts.channels = {qv5Channel(0, {}), {riffChunk("NUM ", u32(1)), riffChunk("EBGD", filled(35, 0))}};
  cases.push_back({"short identity", {}});
  cases.back().parts.identity = Bytes(33, 0);
  cases.push_back({"NaN limit", {}});
  cases.back().parts.scope = {riffChunk("ESFM", f64s({nan, 200e6, 100e6}))};
  cases.push_back({"infinite FOPP", {}});
  cases.back().parts.scope = {riffChunk("FOPP", f64(std::numeric_limits<double>::infinity()))};
  cases.push_back({"RLMB 0", {}});
  cases.back().parts.scope = {riffChunk("RLMB", u32(0))};
  cases.push_back({"RLMB too large", {}});
  // One above 0x4000000, the largest size that could be accepted.
  cases.back().parts.scope = {riffChunk("RLMB", u32(0x4000001))};
  cases.push_back({"minimum above zero", {}});
  // The three little-endian words belong to 12, 14 and 16 bits. The first is 0x0900, above the
  // 12-bit zero of 0x0800.
  cases.back().parts.scope = {riffChunk("EDMI", Bytes{0x00, 0x09, 0, 0, 0, 0})};
  cases.push_back({"maximum at zero", {}});
  // Here the 14-bit word is 0x2000, equal to its zero code; a maximum has to lie above zero, not
  // on it.
  cases.back().parts.scope = {riffChunk("EDMA", Bytes{0xFF, 0x0F, 0x00, 0x20, 0xFF, 0xFF})};
  cases.push_back({"NaN temperature coefficient", {}});
  cases.back().parts.channels = {qv5Channel(0, {}), qv5Channel(1, {})};
  cases.back().parts.channels[1][5] = riffChunk("EETC", f64s({0, nan, 0, 0}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_ANY_THROW(parse(c.parts));
  }
  Bytes notInstrument = qv5Tree();
  // In a RIFF file the form type follows the four-byte ID and the four-byte size, so byte 8
  // changes the kind of tree and leaves its chunk structure whole.
  notInstrument[8] = 'X';
  EXPECT_THROW(readQV5Calibration(*parsedTree(notInstrument)), std::logic_error);
}

// A kind that lacks one of its conditions falls back to none, and the rest of the tree stays
// usable. The last check takes the resistance data from the second channel alone, and that already
// switches the capability off.
TEST(Qv5InfoTreeTest, ResistanceKindNeedsTwoChannelsAndForKind3TheTopLevelBlock) {
  EXPECT_EQ(parse(ohmTree(1)).resistanceKind, kQV5ResistanceOhm);
  EXPECT_EQ(parse(ohmTree(2)).resistanceKind, kQV5ResistanceOhm2);
  const QV5Calibration three = parse(ohmTree(3));
  EXPECT_EQ(three.resistanceKind, kQV5ResistanceOhm3);
  EXPECT_EQ(three.ohm3Value, 0x8877665544332211u);
  EXPECT_EQ(three.ohm3Word, 0xAA99);
  EXPECT_EQ(parse(ohmTree(3, false)).resistanceKind, kQV5ResistanceNone);
  Qv5TreeParts one = ohmTree(1);
  one.channels[1] = qv5Channel(1);
  EXPECT_EQ(parse(one).resistanceKind, kQV5ResistanceNone);
}

TEST(Qv5InfoTreeTest, RawCodesPerResolutionAndClockState) {
  Qv5TreeParts parts;
  parts.scope = {riffChunk("EDMI", Bytes{0x10, 0, 0x40, 0, 0x00, 0x01}),
                 riffChunk("EDMA", Bytes{0xF0, 0x0F, 0xC0, 0x3F, 0x00, 0xFF})};
  const QV5Calibration c = parse(parts);
  struct Case {
    uint8_t resolution;
    uint32_t state;
    int64_t minimum, zero, maximum;
  };
  // State 0 uses the fixed 8-bit codes. In the other states the resolution picks the stored word:
  // 12 bits give 0x10 and 0xFF0, 14 bits 0x40 and 0x3FC0. The 10-bit case shows that a resolution
  // without a word of its own gets the 16-bit codes.
  const Case cases[] = {{8, 0, 0, 0x80, 0xFF},         {12, 1, 0x10, 0x800, 0xFF0},    {12, 3, 0x10, 0x800, 0xFF0},
                        {14, 3, 0x40, 0x2000, 0x3FC0}, {16, 3, 0x100, 0x8000, 0xFF00}, {10, 3, 0x100, 0x8000, 0xFF00}};
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.resolution) * 10 + int(k.state));
    const QV5RawRange range = selectQV5RawRange(c, k.resolution, k.state);
    EXPECT_EQ(range.minimum, k.minimum);
    EXPECT_EQ(range.zero, k.zero);
    EXPECT_EQ(range.maximum, k.maximum);
  }
}

TEST(Qv5ClockListTest, FoppDividerBytes) {
  // (2000 x 5 + 2e9) / 10 MHz = 200.001 = 200001/1000.
  const QV5ClockList list = qv5InputClockList(1, 0, true, 5, 10e6);
  ASSERT_EQ(list.size(), 16u);
  // The whole part 200 and the fraction 1/1000 give p1 = 128 * 200 - 512 = 25088, p2 = 128 and p3
  // = 1000.
  const QV5Divider d = computeQV5InputDivider(200.001);
  EXPECT_EQ(d.p1, 128u * 200 - 512);
  EXPECT_EQ(d.p2, 128u % 1000 * 1 % 1000);
  EXPECT_EQ(d.p3, 1000u);
  // p1 takes 18 bits from the first byte on, and p2 follows directly in the upper six bits of the
  // third. With p1 = 0x6200 and p2 = 128 the bytes are 00 62 00 02; p3 = 0x03E8 comes after two
  // zero bytes.
  const uint8_t expected[10] = {static_cast<uint8_t>(d.p1),
                                static_cast<uint8_t>(d.p1 >> 8),
                                static_cast<uint8_t>((d.p1 >> 16 & 3) | (d.p2 & 0x3F) << 2),
                                static_cast<uint8_t>(d.p2 >> 6),
                                0,
                                0,
                                0xE8,
                                0x03,
                                0,
                                0};
  // Six other writes come first in the list; the ten divider bytes then go to the registers 0x61
  // to 0x6A.
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(list[6 + i].reg, 0x61 + i);
    EXPECT_EQ(list[6 + i].value, expected[i]) << i;
  }
  EXPECT_EQ(list[0].value, 0x15);
  // Negligible FOPP: the fixed list; the internal source by its frequency index.
  EXPECT_EQ(qv5InputClockList(1, 0, true, 1e-13, 10e6)[6].value, 0x17);
  EXPECT_EQ(qv5InputClockList(0, 1, true, 5, 10e6)[7].value, 0x3B);
  EXPECT_EQ(qv5InputClockList(0, 0, true, 5, 10e6)[7].value, 0x62);
  // Any ratio ends in bounded time within the fields.
  for (double ratio : {1e300, 1e-300, -1.0, std::numeric_limits<double>::quiet_NaN(), 3.14159265358979}) {
    const QV5Divider any = computeQV5InputDivider(ratio);
    EXPECT_LT(any.p1, 1u << 18);
    EXPECT_LT(any.p2, 1u << 30);
    EXPECT_LE(any.p3, 1u << 30);
  }
}

// The block holds w from byte 1 and 20 w from byte 15, both low byte first: 2000000 and 40000000
// for an offset of 0.5. The sign does not enter the block, so both signs give the same bytes.
TEST(Qv5ClockListTest, OffsetBlockForBothSignsSaturates) {
  const std::vector<uint8_t> block = qv5ClockOffsetBlock(-0.5);  // w = 1e8 / 50
  ASSERT_EQ(block.size(), 23u);
  EXPECT_EQ(block[0], 123);
  EXPECT_EQ(readLe32(block.data() + 1), 2000000u);
  EXPECT_EQ(block[14], 1);
  EXPECT_EQ(readLe32(block.data() + 15), 40000000u);
  EXPECT_EQ(qv5ClockOffsetBlock(0.5), block);
  const std::vector<uint8_t> tiny = qv5ClockOffsetBlock(1e-300);
  EXPECT_EQ(tiny[7], 0xFF);
  // These bytes match w = 2^56 - 1, where twenty times w has the top byte 0x13. A larger w could
  // push the product out of its eight bytes.
  EXPECT_EQ(tiny[22], 0x13);  // 20 w of the largest w still fits 63 bits
}

// Adds nothing to Qv5Test; gtest names the suite after the class, so the construction tests are
// listed under a name of their own.
class Qv5ConstructionTest : public Qv5Test {};

TEST_F(Qv5ConstructionTest, CapabilitiesFollowTheCalibration) {
  Qv5TreeParts parts;
  parts.scope = {riffChunk("ESFM", f64s({400e6, 150e6, 80e6})), riffChunk("RLMB", u32(1000000)),
                 riffChunk("DRMS", f64(10e6))};
  create(qv5Tree(parts));
  const OscilloscopeInfo& info = scope->getInfo();
  EXPECT_EQ(info.segmentCountMax, 1u);
  // The first limit serves the first two resolutions and the third limit the next one. The second
  // limit, 150 MHz, is missing here because it goes to the verifier state as pairRate.
  EXPECT_EQ(info.sampleRateMax[kMeasureModeBlock], (std::vector<double>{400e6, 400e6, 80e6, 5e6}));
  EXPECT_EQ(info.sampleRateMax[kMeasureModeStream][0], std::min(10e6, info.streamDataRateMax));
  EXPECT_EQ(info.recordLengthMax[kMeasureModeBlock], 1000000u);
  const auto* state = static_cast<const QV5VerifyState*>(scope->getVerifier()->getData());
  EXPECT_EQ(state->pairRate, 150e6);
  EXPECT_EQ(state->reservedSamples, 1024u);
  EXPECT_EQ(scope->getDeviceInfo().name, "Tavrin QV5");
  EXPECT_EQ(scope->getDeviceInfo().serialNumber, 31337u);
  EXPECT_EQ(scope->getDataRawType(0), DataRawType::UInt8);
}

TEST_F(Qv5ConstructionTest, ResistanceCapabilityPerKind) {
  struct Case {
    uint16_t kind;
    bool resistance;
    size_t ohmRanges;
  };
  // Kind 0 still lists 14 ranges under index 4 although coupling bit 0x10 is clear, so the bit and
  // not the list tells whether resistance can be measured.
  for (const Case& c : {Case{0, false, 14}, Case{1, true, 10}, Case{2, true, 14}, Case{3, true, 14}}) {
    SCOPED_TRACE(c.kind);
    scope.reset();
    create(c.kind == 0 ? qv5Tree() : qv5Tree(ohmTree(c.kind)));
    const ChannelInfo& channel = scope->getInfo().channels[0];
    EXPECT_EQ((channel.couplings & 0x10) != 0, c.resistance);
    EXPECT_EQ(channel.ranges[4].size(), c.ohmRanges);
    EXPECT_EQ(channel.hasProbelink, c.kind != 0);
  }
}

TEST_F(Qv5ConstructionTest, Kind3SendsItsCalibrationAndTheReplyDecidesTheConnectionTest) {
  create(qv5Tree(ohmTree(3)));
  const auto sent = commandsWithCode(0, 0xF3);
  ASSERT_EQ(sent.size(), 1u);
  // The value 0x8877665544332211 is sent as 16-bit words, lowest word first but high byte first
  // within a word: 0x2211 becomes 22 11. The extra word 0xAA99 follows in the same way.
  EXPECT_EQ(sent[0], (Bytes{0xF3, 0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0x88, 0x77, 0xAA, 0x99}));
  EXPECT_TRUE(scope->getInfo().channels[1].hasProbelink);
  scope.reset();
  // A refused 0xF3 command does not fail the creation; it only takes the connection test away.
  korvex_usb_sim_controller_fail(kPath, 0xF3, 1, 1);
  create(qv5Tree(ohmTree(3)));
  EXPECT_FALSE(scope->getInfo().channels[0].hasProbelink);
}

TEST_F(Qv5ConstructionTest, AnUnusableTreeIsNoCalibration) {
  Qv5TreeParts parts;
  parts.channels.clear();
  const auto root = parsedTree(qv5Tree(parts));
  EXPECT_THROW(HardwareOscilloscopeQV5(controller, *root, 2), ENoCalibration);
}

TEST_F(Qv5ConstructionTest, ClockGeneratorListsInOrderWithMasks) {
  // Register 0x30 holds 0x80: its mask 0x7F keeps that bit.
  setI2c(0x70, 0x30, {0x80});
  create();
  const std::vector<Bytes> writes = i2cWrites(0, 0x70);
  // These five writes come before the input list, which is why the checks below find its first
  // entry at index 5 and its register 0x30 at index 8.
  std::vector<Bytes> expected = {{34, 0x03}, {255, 0}, {230, 0x10}, {241, 0xE5}, {255, 0}};
  const QV5ClockList input = qv5InputClockList(1, 0, false, 0, 10e6);
  for (const ClockRegisterWrite& e : input) {
    // A masked write reads the register and keeps the bits outside the mask. For 0x30 the old 0x80
    // stays and joins the new 0x56 to give 0xD6; the other registers start at 0.
    const uint8_t old = e.reg == 0x30 ? 0x80 : 0;
    expected.push_back({static_cast<uint8_t>(e.reg), static_cast<uint8_t>((e.value & e.mask) | (old & ~e.mask))});
  }
  // Guards the indexing in the loop below; a shorter log ends the test here.
  ASSERT_GE(writes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(writes[i], expected[i]) << i;
  EXPECT_EQ(writes[5], (Bytes{0x1C, 0x15}));
  EXPECT_EQ(writes[8], (Bytes{0x30, 0xD6}));
  // State 0's list, the fixed lists, and the end of the sequence.
  const auto at = [&](const Bytes& w) { return std::find(writes.begin(), writes.end(), w) - writes.begin(); };
  EXPECT_LT(at({0x36, 0x00}), at({0x40, 0x2A}));
  EXPECT_LT(at({0x40, 0x2A}), at({0x56, 0x00}));
  EXPECT_LT(at({246, 2}), at({52, 0x10}));
  // The 0x10 written to register 230 at the start is taken back to 0 directly after the write to
  // 52, so the pair encloses the whole programming.
  EXPECT_EQ(at({230, 0}), at({52, 0x10}) + 1);
}

TEST_F(Qv5ConstructionTest, ALockThatNeverComesFailsAfterAThousandPolls) {
  struct Case {
    uint8_t status;
    const char* error;
  };
  for (const Case& c : {Case{0x0C, "Loss of signal!"}, Case{0x01, "PLL loss of lock"}}) {
    SCOPED_TRACE(c.error);
    // The status never changes, so the wait can end in no other way than by its limit.
    setI2c(0x70, 218, {c.status});
    const uint64_t first = commandCount();
    // Caught by hand because the message is compared too; it tells the two causes apart.
    try {
      create();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    // The lower bound proves the repeated polling and the upper one that it stops. The span leaves
    // room for the reads that belong to masked register writes.
    EXPECT_GE(i2cReads(first, 0x70), 1000u);
    EXPECT_LT(i2cReads(first, 0x70), 2100u);
  }
}

TEST_F(Qv5ConstructionTest, AdcBlockPerStateAndThirdChannel) {
  create();
  // Packs ten register writes into one block of 30 bytes, three each: the register, then the value
  // with its high byte first, so 0x31 with 2 becomes 31 00 02.
  const auto expected = [](uint16_t cores, uint16_t a, uint16_t b, uint16_t r53) {
    const std::pair<uint8_t, uint16_t> writes[] = {{0x00, 1},   {0x31, cores}, {0x3A, a}, {0x3B, b},      {0x46, 0},
                                                   {0x53, r53}, {0x25, 0},     {0x33, 2}, {0x0F, 0x0200}, {0x0F, 0}};
    Bytes block;
    for (const auto& [reg, value] : writes) {
      block.push_back(reg);
      block.push_back(static_cast<uint8_t>(value >> 8));
      block.push_back(static_cast<uint8_t>(value));
    }
    return block;
  };
  EXPECT_EQ(spiBlocks(0).at(0), expected(1, 0x1010, 0x1010, 1));
  struct Case {
    uint32_t state, flags;
    Bytes block;
  };
  // Flag bit 0x04 stands for the third channel: in state 3 it changes register 0x3B from 0x0402 to
  // 0x0404 and nothing else. State 3 is also the one with 4 in register 0x53.
  const Case cases[] = {{1, 3, expected(2, 0x1010, 0x0202, 1)},
                        {3, 3, expected(8, 0x0810, 0x0402, 4)},
                        {3, 7, expected(8, 0x0810, 0x0404, 4)},
                        {2, 4, expected(4, 0x1010, 0x0404, 1)}};
  for (const Case& c : cases) {
    const uint64_t first = commandCount();
    scope->configureAdc(c.state, c.flags);
    // Compares the full list, so a second block sent for the same call would fail as well.
    EXPECT_EQ(spiBlocks(first), std::vector<Bytes>{c.block}) << c.state << " " << c.flags;
  }
  // A refused SPI block is an error, not a silent success.
  korvex_usb_sim_controller_fail(kPath, 0x124, 1, 1);
  EXPECT_THROW(scope->configureAdc(1, 3), std::runtime_error);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
