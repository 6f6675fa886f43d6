// SPDX-License-Identifier: GPL-3.0-or-later
// The two levels of a line found in its samples: where they are, how much noise is around them,
// which one the line rests on, and the samples that show no two levels.

#include "decoders/levels/two_level_search.h"

#include "decoders/edges/line_levels.h"
#include "decoders/levels/detect_levels_worker.h"
#include "decoders/tests/decoder_test_data.h"

#include "data/array_services.h"
#include "data/data_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A line mostly low with pulses high: 30 samples of every 100 at AHigh.
std::vector<double> PulsedLine(double ALow, double AHigh, double ANoise, int32_t ACount = 20000) {
  std::mt19937 random(5);
  std::normal_distribution<double> noise(0, ANoise);
  std::vector<double> v;
  for (int32_t i = 0; i < ACount; ++i) v.push_back((i % 100 < 30 ? AHigh : ALow) + (ANoise > 0 ? noise(random) : 0));
  return v;
}

TEST(TwoLevelSearch, LevelsNoiseAndTheLevelTheLineRestsOn) {
  struct TCase {
    const char* Name;
    TKXDataPtr Data;
    double Low, High, Noise, Tolerance;
    bool RestsLow;
  };
  std::vector<double> withNaN = PulsedLine(0, 3.3, 0);
  for (size_t i = 0; i < withNaN.size(); i += 7) withNaN[i] = NAN;
  std::vector<double> withInfinity = PulsedLine(0, 3.3, 0);
  withInfinity[50] = INFINITY;
  std::vector<int16_t> codes;
  for (double v : PulsedLine(-1000, 2000, 0)) codes.push_back(int16_t(v));
  const TCase cases[] = {
      {"clean", SignalOf(vtFloat64, PulsedLine(0, 3.3, 0)), 0, 3.3, 0, 1e-12, true},
      {"noise of 5 %", SignalOf(vtFloat64, PulsedLine(0, 3.3, 0.165)), 0, 3.3, 0.165, 0.02, true},
      {"NaN samples", SignalOf(vtFloat64, withNaN), 0, 3.3, 0, 1e-12, true},
      {"an infinite sample", SignalOf(vtFloat64, withInfinity), 0, 3.3, 0, 1e-12, true},
      {"integer codes", SignalOf(vtInt16, codes), -1000, 2000, 0, 1e-9, true},
      // Physical values 10 - raw: the raw line's high pulses are the low ones.
      {"a negative gain", ScaleData(SignalOf(vtInt16, codes), -0.001, 10, QStringLiteral("V")), 8, 11, 0, 1e-9, false},
  };
  for (const TCase& c : cases) {
    TTwoLevels levels;
    ASSERT_TRUE(FindTwoLevels(c.Data, levels)) << c.Name;
    EXPECT_NEAR(levels.Low, c.Low, c.Tolerance + std::fabs(c.High - c.Low) / 500) << c.Name;
    EXPECT_NEAR(levels.High, c.High, c.Tolerance + std::fabs(c.High - c.Low) / 500) << c.Name;
    EXPECT_NEAR(levels.Noise, c.Noise, c.Tolerance + std::fabs(c.High - c.Low) / 500) << c.Name;
    EXPECT_EQ(levels.RestsLow, c.RestsLow) << c.Name;
  }
}

TEST(TwoLevelSearch, NoTwoLevelsInNoiseAloneOrAConstantLine) {
  std::mt19937 random(3);
  std::normal_distribution<double> gauss(1, 0.1);
  std::uniform_real_distribution<double> flat(0, 1);
  std::vector<double> noise, uniform, sine;
  for (int i = 0; i < 50000; ++i) {
    noise.push_back(gauss(random));
    uniform.push_back(flat(random));
    sine.push_back(std::sin(i * 0.01));
  }
  for (const auto& [name, data] : {std::pair{"noise", SignalOf(vtFloat64, noise)},
                                   {"uniform", SignalOf(vtFloat64, uniform)},
                                   {"sine", SignalOf(vtFloat64, sine)},
                                   {"constant", SignalOf(vtFloat64, std::vector<double>(1000, 2.5))},
                                   {"NaN only", SignalOf(vtFloat64, std::vector<double>(1000, NAN))},
                                   {"empty", SignalOf(vtFloat64, std::vector<double>{})}}) {
    TTwoLevels levels;
    EXPECT_FALSE(FindTwoLevels(data, levels)) << name;
  }
  EXPECT_FALSE(FindTwoLevels(nullptr, *std::make_unique<TTwoLevels>()));
}

// Integer samples are counted code by code where they span few codes: the levels, the noise and
// the extent are those of the same values as floating-point samples, for every integer type and
// for a span too wide for the code count as well.
template <class T>
TKXDataPtr CodesOf(TKXVarType AType, const std::vector<double>& AValues) {
  std::vector<T> codes;
  for (double v : AValues) codes.push_back(T(v));
  return SignalOf(AType, codes);
}

TEST(TwoLevelSearch, IntegerCodesGiveTheLevelsOfTheSameValuesAsFloats) {
  struct TCase {
    const char* Name;
    TKXDataPtr (*Codes)(TKXVarType, const std::vector<double>&);
    TKXVarType Type;
    double Low, High, Noise;
  };
  const TCase cases[] = {
      {"a logic line", CodesOf<uint8_t>, vtUInt8, 0, 1, 0},
      // Pulsed down from the upper of two neighbouring codes: the line rests high.
      {"two neighbouring 8-bit codes", CodesOf<uint8_t>, vtUInt8, 201, 200, 0},
      {"a logic line in 16-bit codes", CodesOf<int16_t>, vtInt16, -1, 0, 0},
      {"8-bit codes", CodesOf<uint8_t>, vtUInt8, 40, 200, 6},
      {"signed 8-bit codes", CodesOf<int8_t>, vtInt8, -100, 90, 4},
      {"16-bit codes", CodesOf<int16_t>, vtInt16, -1000, 2000, 40},
      {"16-bit codes too wide to count", CodesOf<int16_t>, vtInt16, -20000, 20000, 300},
      {"32-bit codes", CodesOf<int32_t>, vtInt32, 100, 3000, 50},
  };
  for (const TCase& c : cases) {
    std::vector<double> values;
    // A count that leaves a few samples over after whole blocks of 16.
    for (double v : PulsedLine(c.Low, c.High, c.Noise, 20011)) values.push_back(std::round(v));
    TTwoLevels asCodes, asFloats;
    ASSERT_TRUE(FindTwoLevels(c.Codes(c.Type, values), asCodes)) << c.Name;
    ASSERT_TRUE(FindTwoLevels(SignalOf(vtFloat64, values), asFloats)) << c.Name;
    EXPECT_EQ(asCodes.Low, asFloats.Low) << c.Name;
    EXPECT_EQ(asCodes.High, asFloats.High) << c.Name;
    EXPECT_EQ(asCodes.Noise, asFloats.Noise) << c.Name;
    EXPECT_EQ(asCodes.Extent.rLow, asFloats.Extent.rLow) << c.Name;
    EXPECT_EQ(asCodes.Extent.rHigh, asFloats.Extent.rHigh) << c.Name;
    EXPECT_EQ(asCodes.RestsLow, asFloats.RestsLow) << c.Name;
    EXPECT_NEAR(asCodes.Low, c.Low, c.Noise + 1) << c.Name;
    EXPECT_NEAR(asCodes.High, c.High, c.Noise + 1) << c.Name;
  }
}

// A level with a few noisy samples cannot show its noise: a longer stretch of the record is
// searched, here the whole of it.
TEST(TwoLevelSearch, ALevelNeedsEnoughSamplesToMeasureItsNoise) {
  std::mt19937 random(9);
  std::normal_distribution<double> noise(0, 0.05);
  std::vector<double> line(1 << 21, 0.0);
  for (double& v : line) v += noise(random);
  // Five high samples in the first stretch searched, thousands after it.
  for (int i = 0; i < 5; ++i) line[size_t(1000 + i)] += 3.3;
  for (size_t i = size_t(1) << 20; i < line.size(); i += 100)
    for (size_t k = 0; k < 30; ++k) line[i + k] += 3.3;
  TTwoLevels levels;
  ASSERT_TRUE(FindTwoLevels(SignalOf(vtFloat64, line), levels));
  EXPECT_NEAR(levels.Noise, 0.05, 0.01);
  // The first stretch alone does not show the high level's noise.
  line.resize(size_t(1) << 20);
  EXPECT_FALSE(FindTwoLevels(SignalOf(vtFloat64, line), levels));
}

}  // namespace

// The levels found for integer samples are the thresholds of level detection, which rounds them
// to whole codes: on a logic line of 0 and 1 and on codes a few steps apart, both thresholds lie
// between the levels' codes, so every pulse is a run that begins and ends, as at fixed levels.
TEST(TwoLevelSearch, TheDetectedThresholdsOfIntegerCodesSeparateTheirLevels) {
  struct TCase {
    const char* Name;
    int16_t Low, High;
  };
  const TCase cases[] = {{"a logic line", 0, 1}, {"two codes apart", 10, 12}, {"wide apart", -1000, 2000}};
  for (const TCase& c : cases) {
    std::vector<int16_t> codes;
    for (double v : PulsedLine(c.Low, c.High, 0)) codes.push_back(int16_t(v));
    const TKXDataPtr line = SignalOf(vtInt16, codes);
    double level = 0, hysteresis = 0;
    ASSERT_TRUE(DetectLineLevels(line, level, hysteresis, true)) << c.Name;
    const TKXDataPtr runs = TWorkerDetectLevels::Perform(line, level + hysteresis / 2, level - hysteresis / 2);
    ASSERT_TRUE(runs) << c.Name;
    EXPECT_EQ(data_arrays::ArrayCount(runs->GetArray().get()), 200)
        << c.Name << ": level " << level << ", hysteresis " << hysteresis;
  }
}
