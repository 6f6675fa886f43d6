/*
 * Drives a demo signal generator through its setters, lets it fill plain vectors and compares the
 * samples, the returned low and high codes and the position counter with worked values. Each test
 * builds its own generator, so no signal state passes between tests. Within a test the order
 * counts: kind and sample rate come before the start position derived from them, and generate
 * moves the position on, so the next block continues where the last one ended. Noise is switched
 * off where the samples must be exact or repeatable.
 */
#include "drivers/demo/demo_signal_generator.h"
#include "drivers/tests/math_libraries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvex::hw {
namespace {

using DemoSignalGeneratorTest = testing::WithMathLibraries;

// An 8-bit ±2 V channel (step 1/64 V) at 1 MS/s.
void configure8Bit(DemoSignalGenerator& g, int32_t coupling = 0) {
  g.setRange(-2, 2);
  g.setCoupling(coupling);
  // Zero volts is code 128, so 0.5 V becomes 128 + 0.5 * 64 = 160.
  g.setRawFormat(DataRawType::UInt8, 0, 128, 255);
  g.setSampleRate(1e6);
}

TEST_F(DemoSignalGeneratorTest, StartsWithNoSignal) {
  DemoSignalGenerator g;
  EXPECT_EQ(g.getSignalType(), hwdsNone);
  EXPECT_EQ(g.getAmplitude(), 1.0);
  EXPECT_EQ(g.getFrequency(), 1000.0);
  EXPECT_EQ(g.getOffset(), 0.0);
  // The get call returns the stored setting, the has call whether the current kind uses it, so the
  // two differ while there is no signal.
  EXPECT_TRUE(g.getNoiseEnabled());
  EXPECT_FALSE(g.hasNoiseEnabled());
}

TEST_F(DemoSignalGeneratorTest, StoresAnyKindAndAnswersWhatItUses) {
  DemoSignalGenerator g;
  struct Row {
    int32_t kind;
    // Expected has-answers in the order amplitude, frequency, offset, symmetry, phase, noise.
    bool a, f, o, s, p, n;
  };
  for (const Row& r :
       {Row{hwdsSine, 1, 1, 1, 1, 1, 1}, Row{hwdsDC, 0, 0, 1, 0, 0, 1}, Row{hwdsRunt, 1, 0, 0, 0, 0, 1},
        Row{hwdsEV_CHARGING, 0, 0, 0, 1, 0, 1}, Row{hwdsCAN_250000, 0, 0, 0, 0, 0, 1}, Row{12345, 0, 0, 0, 0, 0, 0}}) {
    // An unknown kind such as 12345 is stored and read back too, but uses none of the parameters.
    g.setSignalType(r.kind);
    EXPECT_EQ(g.getSignalType(), r.kind);
    EXPECT_EQ((std::vector<bool>{g.hasAmplitude(), g.hasFrequency(), g.hasOffset(), g.hasSymmetry(), g.hasPhase(),
                                 g.hasNoiseEnabled()}),
              (std::vector<bool>{r.a, r.f, r.o, r.s, r.p, r.n}))
        << r.kind;
  }
}

TEST_F(DemoSignalGeneratorTest, SquareSymmetryKeepsFiveDecimals) {
  DemoSignalGenerator g;
  g.setSignalType(hwdsSquare);
  g.setSymmetry(0.1234567);
  EXPECT_DOUBLE_EQ(g.getSymmetry(), 0.12346);
  g.setSignalType(hwdsTriangle);
  // Set again under the new kind, because the value stored for the square was already rounded.
  g.setSymmetry(0.1234567);
  EXPECT_DOUBLE_EQ(g.getSymmetry(), 0.1234567);
}

TEST_F(DemoSignalGeneratorTest, ConsecutiveBlocksOfASineJoin) {
  DemoSignalGenerator g;
  g.setRange(-2, 2);
  g.setRawFormat(DataRawType::UInt16, 0, 32768, 65535);
  g.setSampleRate(1e6);
  g.setSignalType(hwdsSine);
  g.setNoiseEnabled(false);
  std::vector<uint16_t> whole(2000), parts(2000);
  g.generate(whole.data(), whole.size());
  // Rewinds so that 700 + 1300 samples cover the same stretch as the single block of 2000; a phase
  // restarted per call would break the match at index 700.
  g.setPosition(0);
  g.generate(parts.data(), 700);
  g.generate(parts.data() + 700, 1300);
  EXPECT_EQ(whole, parts);
  EXPECT_EQ(g.getPosition(), 2000u);
  // Starts at its zero crossing, rising.
  EXPECT_NEAR(whole[0], 32768, 2);
  // At the default 1 kHz, sample 10 is 1/100 of a period in, about 0.063 V or a thousand codes up.
  EXPECT_GT(whole[10], whole[0]);
}

TEST_F(DemoSignalGeneratorTest, AcSquareHasZeroMean) {
  DemoSignalGenerator g;
  configure8Bit(g, kDemoCouplingAcVolt);
  g.setSignalType(hwdsSquare);
  g.setSymmetry(0.2);
  g.setOffset(1.0);  // not used under AC
  g.setNoiseEnabled(false);
  // High for 0.2 of the period, the ±1 V square has a mean of -0.6 V; removing it leaves 1.6 V and
  // -0.4 V, codes 230 and 102.
  const auto [low, high] = g.getSignalRange();
  EXPECT_DOUBLE_EQ(high, std::round(128 + 1.6 * 64));
  EXPECT_DOUBLE_EQ(low, std::round(128 - 0.4 * 64));
  // Asking for the range must not consume samples.
  EXPECT_EQ(g.getPosition(), 0u);
}

TEST_F(DemoSignalGeneratorTest, NoSignalReadsZeroOrAnOpenInput) {
  DemoSignalGenerator volts;
  configure8Bit(volts);
  volts.setNoiseEnabled(false);
  std::vector<uint8_t> v(8);
  volts.generate(v.data(), v.size());
  EXPECT_EQ(v, std::vector<uint8_t>(8, 128));

  DemoSignalGenerator ohms;
  ohms.setRange(0, 1000);
  ohms.setCoupling(kDemoCouplingOhm);
  ohms.setRawFormat(DataRawType::Float32, 0, 0, 0);
  ohms.setSampleRate(1e3);
  ohms.setNoiseEnabled(false);
  std::vector<float> r(4);
  ohms.generate(r.data(), r.size());
  // Without a signal the resistance input reads as open, which is the upper range limit and not
  // zero.
  EXPECT_EQ(r, std::vector<float>(4, 1000.0f));
  // A DC level beyond the range reads the range limit.
  ohms.setSignalType(hwdsDC);
  ohms.setOffset(5000);
  ohms.generate(r.data(), r.size());
  EXPECT_EQ(r, std::vector<float>(4, 1000.0f));
}

TEST_F(DemoSignalGeneratorTest, EightBitNoiseMovesOneCode) {
  DemoSignalGenerator g;
  configure8Bit(g);
  g.setSignalType(hwdsDC);
  g.setOffset(0.5);  // code 160
  std::vector<uint8_t> s(5000);
  // The returned bounds include the noise step on both sides of code 160.
  const auto [low, high] = g.generate(s.data(), s.size());
  EXPECT_EQ(low, 159);
  EXPECT_EQ(high, 161);
  for (uint8_t v : s) EXPECT_LE(std::abs(int{v} - 160), 1);
}

TEST_F(DemoSignalGeneratorTest, EveryKindFillsWholeBlocksAtAnySampleRate) {
  const std::vector<int32_t> kinds{0,   1,    2,    3,    4,    5,    100,  101,  200, 201, 300,
                                   301, 400,  401,  500,  501,  502,  600,  601,  602, 700, 800,
                                   900, 1000, 1001, 1100, 1101, 1102, 1103, 1104, 1105};
  for (int32_t kind : kinds) {
    for (double rate : {1e9, 1e6, 1e3, 2.0, 0.5}) {
      DemoSignalGenerator g;
      g.setRange(-20, 20);
      g.setRawFormat(DataRawType::UInt16, 0, 32768, 65535);
      g.setSampleRate(rate);
      g.setSignalType(kind);
      // Comes after kind and rate, since the fraction is turned into samples of that kind's
      // period.
      g.setStartPosition(0.37);
      // The filler 7 lies near the bottom of the code range, so an unwritten sample drops below
      // low wherever the signal stays clear of that end.
      std::vector<uint16_t> s(3000, 7);
      // Read back instead of assumed, as the start differs with kind and rate.
      const uint64_t start = g.getPosition();
      const auto [low, high] = g.generate(s.data(), s.size());
      EXPECT_EQ(g.getPosition(), start + s.size()) << kind << " at " << rate;
      const auto [mn, mx] = std::minmax_element(s.begin(), s.end());
      EXPECT_GE(*mn, low) << kind << " at " << rate;
      EXPECT_LE(*mx, high) << kind << " at " << rate;
    }
  }
}

TEST_F(DemoSignalGeneratorTest, StartPositionIsAFractionOfThePatternPeriod) {
  DemoSignalGenerator g;
  configure8Bit(g);
  g.setSignalType(hwdsSine);
  g.setFrequency(1000);
  g.setStartPosition(0.5);
  // 1 kHz at 1 MS/s has 1000 samples per period, and half of that is 500.
  EXPECT_EQ(g.getPosition(), 500u);
  g.setSignalType(hwdsUART_9600_8N1);
  g.setStartPosition(0.5);
  // The UART pattern lasts 200000 samples at this rate, regardless of the frequency set above.
  EXPECT_EQ(g.getPosition(), 100000u);
  g.setSignalType(hwdsDC);
  g.setStartPosition(0.5);
  // DC has no period, so the position falls back to 0 from 100000.
  EXPECT_EQ(g.getPosition(), 0u);
  g.setPosition(42);
  g.setSignalType(777);
  g.setStartPosition(0.5);
  // An unknown kind leaves the position alone; 42 tells this apart from a reset to 0.
  EXPECT_EQ(g.getPosition(), 42u);
}

}  // namespace
}  // namespace korvex::hw
