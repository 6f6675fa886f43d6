// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 generator's calibration and output stage over a simulated QV5 board.
#include <gtest/gtest.h>

#include "devicemodel/hardware_exceptions.h"
#include "drivers/tests/qv5_generator_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

// Checks how the generator's calibration is read from an info tree, how volts become DAC codes,
// and in which order the output stage writes its DACs and relays. The first tests call the
// calibration functions directly on parsed trees. The later ones drive a generator on the
// simulated board and read the I2C log from a command count taken beforehand. Their expected codes
// come from the fixture's linear test calibration, so they can be worked out by hand.
QV5GeneratorCalibration calibrationOf(const Bytes& tree) {
  const auto root = parsedTree(tree);
  return readQV5GeneratorCalibration(*root);
}

// The chunk is added to a complete, valid block, so the result depends on that chunk alone.
std::vector<Bytes> withChunk(Bytes chunk) {
  std::vector<Bytes> chunks = qv5GeneratorChunks();
  chunks.push_back(std::move(chunk));
  return chunks;
}

TEST(Qv5GeneratorCalibrationTest, InfoBlockTable) {
  const QV5GeneratorCalibration fine = calibrationOf(qv5GeneratorTree());
  EXPECT_FALSE(fine.compensationPerRange);
  ASSERT_EQ(fine.fineOffsetCodes.size(), 25u);
  // 248 is 2048 - 12 x 150, the code at -12 V, and 3950 is 100 + 11 x 350, the last point of range
  // 0. The tree stores codes shifted left by four bits, so these values also show that the shift
  // is undone.
  EXPECT_EQ(fine.offsetCodes[0], 248);
  EXPECT_EQ(fine.gainCodes[11], 3950);
  // Defaults: 0 to full scale in tenths, then 105 %.
  EXPECT_DOUBLE_EQ(fine.breakpoints[13], 0.12);
  EXPECT_DOUBLE_EQ(fine.breakpoints[23], 1.26);
  EXPECT_DOUBLE_EQ(fine.breakpoints[35], 12.6);
  EXPECT_EQ(fine.amplitudeOffsets[5], 0);
  EXPECT_EQ(fine.cornerFrequencies[2], 0);
  EXPECT_EQ(fine.sampleFrequencyMax, 240e6);
  EXPECT_EQ(fine.signalFrequencyMax, 30e6);
  EXPECT_EQ(fine.memorySizeMax, 67108864u);

  // The number of fine codes selects the mode: 25 are fine offset codes, 48 are compensation
  // codes, 16 for each of the three ranges.
  const QV5GeneratorCalibration compensation =
      calibrationOf(qv5GeneratorTree(qv5GeneratorChunks(u16Codes(48, [](size_t i) { return uint32_t(2000 + i); }))));
  EXPECT_TRUE(compensation.compensationPerRange);
  ASSERT_EQ(compensation.fineOffsetCodes.size(), 48u);
  EXPECT_EQ(compensation.fineOffsetCodes[47], 2047);

  const QV5GeneratorCalibration given =
      calibrationOf(qv5GeneratorTree(withChunk(riffChunk("CFRQ", f64s({1e6, 2e6, 3e6})))));
  EXPECT_EQ(given.cornerFrequencies[1], 2e6);

  // Each of these must be refused outright instead of falling back to defaults: a count of 24 fine
  // codes, a block without EFOF, a list of 35 doubles, an infinite and a NaN limit, a zero memory
  // size, and a tree with no generator block.
  const Bytes unusable[] = {
      qv5GeneratorTree(qv5GeneratorChunks(u16Codes(24, [](size_t) { return 2048u; }))),
      qv5GeneratorTree({riffChunk("EOFF", Bytes(50, 0)), riffChunk("EGAI", Bytes(72, 0))}),
      qv5GeneratorTree(withChunk(riffChunk("EGAR", Bytes(280, 0)))),
      qv5GeneratorTree(withChunk(riffChunk("ESFM", f64(std::numeric_limits<double>::infinity())))),
      qv5GeneratorTree(withChunk(riffChunk("ESIF", f64(std::numeric_limits<double>::quiet_NaN())))),
      qv5GeneratorTree(withChunk(riffChunk("EDLM", u32(0)))),
      qv5Tree(),
  };
  for (const Bytes& tree : unusable) EXPECT_THROW(calibrationOf(tree), ENoCalibration);
}

TEST(Qv5GeneratorCalibrationTest, AmplitudeToCodes) {
  const QV5GeneratorCalibration calibration = calibrationOf(qv5GeneratorTree());
  struct Case {
    const char* what;
    int32_t signalType;
    double frequency;
    double amplitude;
    uint64_t range;
    bool autoRanging;
    double loadFactor;
    int32_t coarse;
    int32_t fine;
    uint64_t rangeUsed;
  };
  // In range 2 the points are 1.2 V apart, so 2 V lies at 100 + 350 x 2 / 1.2 = 683.33. The coarse
  // code is the nearest integer, 683, and the remainder goes to the fine code at 1000 steps per
  // coarse code: 2048 + 333 = 2381. A negative remainder lowers it, as for 1266.67, which gives
  // 1267 and 1715. Amplitudes past the last breakpoint keep the last code.
  const Case cases[] = {
      {"between points", kSignalSine, 1000, 2, 2, false, 1, 683, 2381, 2},
      {"above 105 %", kSignalSine, 1000, 13, 2, false, 1, 3950, 2048, 2},
      {"at the first point", kSignalSine, 1000, 0, 2, false, 1, 100, 2048, 2},
      {"square corrected above 10 kHz", kSignalSquare, 20000, 5, 2, false, 1, 1719, 1798, 2},
      {"square at 10 kHz", kSignalSquare, 10000, 5, 2, false, 1, 1558, 2381, 2},
      {"automatic ranging", kSignalSine, 1000, 1, 2, true, 1, 3017, 1715, 1},
      {"load factor", kSignalSine, 1000, 2, 2, false, 2, 1267, 1715, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GeneratorSettings settings = qv5Sine(c.frequency, c.amplitude);
    settings.signalType = c.signalType;
    settings.amplitudeAutoRanging = c.autoRanging;
    // A copy, because the function writes the range it chose back through this argument; automatic
    // ranging turns 2 into 1 for 1 V.
    uint64_t range = c.range;
    const QV5DacCodes codes = qv5AmplitudeToCodes(calibration, c.amplitude, range, settings, c.loadFactor, 1000);
    EXPECT_EQ(codes.coarse, c.coarse);
    EXPECT_EQ(codes.fine, c.fine);
    EXPECT_EQ(range, c.rangeUsed);
  }
}

TEST(Qv5GeneratorCalibrationTest, OffsetToCodes) {
  const QV5GeneratorCalibration fine = calibrationOf(qv5GeneratorTree());
  const QV5GeneratorCalibration compensation =
      calibrationOf(qv5GeneratorTree(qv5GeneratorChunks(u16Codes(48, [](size_t) { return 2000u; }))));
  struct Case {
    double volts;
    int32_t coarse;
    int32_t fine;
  };
  // The two ends differ. Below the table the first code holds, so -13 V gives 248 like -12 V,
  // while above it the slope continues: 13 V gives 2048 + 13 x 150 = 3998. At 0.25 V the exact
  // code is 2085.5; the coarse code stays at 2085 and the half code lowers the fine code from 2048
  // to 1048.
  const Case cases[] = {{-12, 248, 2048},  {-13, 248, 2048},   {0, 2048, 2048},
                        {0.5, 2123, 2048}, {0.25, 2085, 1048}, {13, 3998, 2048}};
  for (const Case& c : cases) {
    const QV5DacCodes codes = qv5OffsetToCodes(fine, c.volts, 77);
    EXPECT_EQ(codes.coarse, c.coarse) << c.volts;
    EXPECT_EQ(codes.fine, c.fine) << c.volts;
  }
  EXPECT_EQ(qv5OffsetToCodes(compensation, 0.5, 77).coarse, 2123);
  // In compensation mode the fine code is the caller's value passed through; with the 25-entry
  // table above, the same 77 has no effect.
  EXPECT_EQ(qv5OffsetToCodes(compensation, 0.5, 77).fine, 77);
  EXPECT_EQ(qv5OffsetToCodes(compensation, 13, 77).coarse, 3998);
}

// A square at 1 kHz: its amplitude is taken without correction.
GeneratorSettings plainSquare(double amplitude, double offset) {
  GeneratorSettings settings = qv5Sine(1000, amplitude, offset);
  settings.signalType = kSignalSquare;
  return settings;
}

// Adds one ordered view of DAC and relay writes, because dacWrites and relayWrites each show a
// single bus and lose the order between the two.
class Qv5OutputStageTest : public Qv5GeneratorTest {
 protected:
  // DAC (bus 0x1F) and relay (0x20) writes in order, as {bus, channel or port, value}.
  std::vector<std::array<int32_t, 3>> stageWrites(uint64_t first) {
    std::vector<std::array<int32_t, 3>> writes;
    for (const Bytes& block : commandsWithCode(first, 0x20)) {
      const int bus = block[2] & 0x7F;
      // Reads and the address writes that precede them change nothing on the output stage, so they
      // are left out.
      if ((block[3] & 0x06) != 0 || (bus != 0x1F && bus != 0x20)) continue;
      if (bus == 0x1F)
        writes.push_back({bus, block[6], (block[7] << 8 | block[8]) >> 4});
      else
        writes.push_back({bus, block[6], block[7]});
    }
    return writes;
  }
};

// The channels seen here are 0 and 2 for the offset, 1 and 3 for the coarse and fine amplitude.
// Lowering the DAC before the relays, and switching the relays before raising it, avoids a moment
// with the old large code in the new larger range.
TEST_F(Qv5OutputStageTest, AmplitudeWritesTheSmallerValueFirst) {
  createGenerator();
  GeneratorSettings settings = plainSquare(0.05, 0);
  settings.amplitudeRangeIndex = 0;
  uint64_t before = commandCount();
  generator->setAmplitude(settings);
  // From the initial full scale down: DAC first, then the relays.
  std::vector<std::array<int32_t, 3>> expected = {
      {0x1F, 0, 2048}, {0x1F, 2, 2048}, {0x1F, 1, 1558}, {0x1F, 3, 2381}, {0x20, 2, 6}};
  EXPECT_EQ(stageWrites(before), expected);
  settings.amplitude = 1;
  settings.amplitudeRangeIndex = 1;
  before = commandCount();
  generator->setAmplitude(settings);
  // The offset channels are absent because their codes did not change.
  expected = {{0x20, 2, 5}, {0x1F, 1, 3017}, {0x1F, 3, 1715}};
  EXPECT_EQ(stageWrites(before), expected);
  EXPECT_EQ(generator->getAmplitudeRangeIndex(), 1u);
  // Zero is a case of its own: both amplitude DACs go to 0, although the calibration gives 100 and
  // 2048 for 0 V.
  settings.amplitude = 0;
  before = commandCount();
  generator->setAmplitude(settings);
  expected = {{0x1F, 1, 0}, {0x1F, 3, 0}, {0x20, 2, 7}};
  EXPECT_EQ(stageWrites(before), expected);
}

TEST_F(Qv5OutputStageTest, OffsetFollowsTheAmplitudeCorrection) {
  std::vector<double> corrections(48, 0.0);
  // Only range 2, entries 32 to 47, has corrections, rising by 0.01 per point; a lookup in another
  // range would find zero.
  for (size_t i = 0; i < 16; ++i) corrections[32 + i] = 0.01 * static_cast<double>(i);
  Bytes block;
  for (double c : corrections) {
    const Bytes one = f64(c);
    block.insert(block.end(), one.begin(), one.end());
  }
  createGenerator(qv5GeneratorTree(withChunk(riffChunk("EGAO", block))));
  GeneratorSettings settings = plainSquare(2, 0.5);
  // Set before the count is taken, so an offset write seen afterwards was caused by the amplitude
  // change.
  generator->setOffset(settings);
  uint64_t before = commandCount();
  // Code 683 lies in segment 3 at 137 of 273: a correction of 0.02 + 0.01 x 137 / 273.
  generator->setAmplitude(settings);
  // The 16 points of a range are 273 codes apart, and 683 - 2 x 273 = 137. The correction is about
  // 0.025 V, which moves the coarse offset code from 2123 to 2119.
  const double l = 0.02 + 0.01 * 137 / 273.0;
  const QV5DacCodes corrected = qv5OffsetToCodes(generator->calibration(), 0.5 - l, 0);
  const auto writes = stageWrites(before);
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[0], (std::array<int32_t, 3>{0x1F, 0, corrected.coarse}));
  before = commandCount();
  settings.offset = -1;
  // No amplitude is set again here, so the generator has to remember the correction and apply it
  // to the new offset.
  generator->setOffset(settings);
  const QV5DacCodes moved = qv5OffsetToCodes(generator->calibration(), -1 - l, 0);
  EXPECT_EQ(stageWrites(before).front(), (std::array<int32_t, 3>{0x1F, 0, moved.coarse}));
}

TEST_F(Qv5OutputStageTest, CompensationDacPerAmplitudeSegment) {
  createGenerator(qv5GeneratorTree(qv5GeneratorChunks(u16Codes(48, [](size_t i) { return uint32_t(1000 + 10 * i); }))));
  GeneratorSettings settings = plainSquare(2, 0);
  const uint64_t before = commandCount();
  generator->setAmplitude(settings);
  // Code 683: segment 3 of range 2, 137 of 273 codes towards the next point.
  const auto writes = stageWrites(before);
  ASSERT_FALSE(writes.empty());
  // Index 34 is 2 x 16 + 2. Interpolation adds 10 x 137 / 273, about 5, to 1340, giving 1345.
  EXPECT_EQ(writes[0], (std::array<int32_t, 3>{0x1F, 2, 1000 + 10 * 34 + 5}));
}

TEST_F(Qv5OutputStageTest, OutputSwitchingSequenceAndWaits) {
  createGenerator();
  GeneratorSettings settings = qv5Sine();
  settings.outputEnable = true;
  uint64_t before = commandCount();
  generator->setOutputOn(settings);
  std::vector<std::array<int32_t, 3>> relays;
  for (const auto& w : stageWrites(before))
    if (w[0] == 0x20 && w[1] == 3) relays.push_back(w);
  EXPECT_EQ(relays, (std::vector<std::array<int32_t, 3>>{{0x20, 3, 6}, {0x20, 3, 4}, {0x20, 3, 0}, {0x20, 3, 128}}));
  EXPECT_EQ(lastRegister(before, 70), 1u);
  EXPECT_EQ(lastRegister(before, 118), 0u);
  // Taking the sleeps also empties the list, so the switch-off below is compared with its own
  // single wait.
  EXPECT_EQ(takeSleeps(), (std::vector<int64_t>{150, 50, 50, 10}));
  EXPECT_EQ(commandsWithCode(before, 0x09).size(), 1u);
  before = commandCount();
  generator->setOutputOn(settings);
  // Repeating the same state sends nothing, so the earlier count still marks the start of the
  // switch-off.
  EXPECT_TRUE(commandsSince(before).empty());
  settings.outputEnable = false;
  generator->setOutputOn(settings);
  EXPECT_EQ(stageWrites(before), (std::vector<std::array<int32_t, 3>>{{0x20, 3, 0}, {0x20, 3, 15}}));
  EXPECT_EQ(lastRegister(before, 70), 0u);
  EXPECT_EQ(takeSleeps(), (std::vector<int64_t>{10}));
}

// A switch-on that failed half way is tried again in full.
TEST_F(Qv5OutputStageTest, AFailedSwitchOnIsRetried) {
  createGenerator();
  GeneratorSettings settings = qv5Sine();
  settings.outputEnable = true;
  korvex_usb_sim_controller_i2c_fail(kPath, 0x20, 1, 1);
  EXPECT_ANY_THROW(generator->setOutputOn(settings));
  const uint64_t before = commandCount();
  // The settings equal those of the failed call. The generator must not count itself as switched
  // on already, or this call would be skipped like the repeat in the test before.
  generator->setOutputOn(settings);
  EXPECT_EQ(lastRegister(before, 70), 1u);
}

TEST_F(Qv5OutputStageTest, LoadFactorScalesTheAmplitude) {
  createGenerator();
  const double input = 2.5;
  double stored = 0;
  uint32_t size = 8;
  ASSERT_EQ(generator->objectIo(0x1030009, &input, 8, &stored, &size), kIoDone);
  GeneratorSettings settings = plainSquare(2, 0);
  const uint64_t before = commandCount();
  generator->setAmplitude(settings);
  bool found = false;
  // 1267 is the coarse code for 4 V in range 2, the result AmplitudeToCodes expects for 2 V at
  // load factor 2, although the value passed in is 2.5.
  for (const auto& w : stageWrites(before)) found |= w == std::array<int32_t, 3>{0x1F, 1, 1267};
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
