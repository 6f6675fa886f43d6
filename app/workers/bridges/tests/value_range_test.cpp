#include "workers/bridges/tests/bridge_test_helpers.h"
#include "workers/bridges/value_range.h"
#include "workers/bridges/value_range_codes.h"

#include "core/objects/numeric_helpers.h"
#include "libkorvex-m.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kBins = 50;
const TBounds kScale{-10, 10};  // bins 0.4 wide

// n samples at each given level.
std::vector<double> Levels(std::initializer_list<std::pair<double, int>> levels) {
  std::vector<double> v;
  for (auto [level, n] : levels) v.insert(v.end(), size_t(n), level);
  return v;
}

TBounds Detect(const std::vector<double>& samples, int32_t method, TBounds scale = kScale, int32_t bins = kBins) {
  TBounds levels;
  HistogramLevels(vtFloat64, samples.data(), int64_t(samples.size()), scale, levels, method, bins);
  return levels;
}

void ExpectNoRange(const TBounds& b) {
  EXPECT_TRUE(std::isnan(b.rLow));
  EXPECT_TRUE(std::isnan(b.rHigh));
}

TEST(HistogramLevels, SquareWaveGivesTheBinsOfItsTwoLevels) {
  const auto wave = Levels({{0, 100}, {5, 100}});
  for (int32_t method : {kLevelsTwoPeaks, kLevelsWider}) {
    const TBounds levels = Detect(wave, method);
    EXPECT_DOUBLE_EQ(levels.rLow, 0) << method;
    EXPECT_NEAR(levels.rHigh, 5.2, 1e-12) << method;  // the end of the bin that holds 5
  }
}

TEST(HistogramLevels, TellsWhetherTheSignalRestsOnItsLowerLevel) {
  struct TCase {
    int Low, High;  // samples at 0 and at 5
    bool RestsLow;
  };
  for (const TCase& c : {TCase{300, 100, true}, TCase{100, 100, true}, TCase{100, 300, false}}) {
    const auto wave = Levels({{0, c.Low}, {5, c.High}});
    TBounds levels;
    bool restsLow = !c.RestsLow;
    HistogramLevels(vtFloat64, wave.data(), int64_t(wave.size()), kScale, levels, kLevelsTwoPeaks, 150, &restsLow);
    EXPECT_EQ(restsLow, c.RestsLow) << c.Low << " " << c.High;
    const TKXDataPtr data = NumericOf(vtFloat64, wave);
    restsLow = !c.RestsLow;
    GetDataLevels(data, kScale, levels, kLevelsTwoPeaks, 150, &restsLow);
    EXPECT_EQ(restsLow, c.RestsLow) << c.Low << " " << c.High;
  }
}

TEST(HistogramLevels, MethodsOnOnePeakAndOnThreePeaks) {
  // A single level: no pair of peaks, but the percentiles still find the tails.
  const auto flat = Levels({{2, 100}});
  ExpectNoRange(Detect(flat, kLevelsTwoPeaks));
  EXPECT_NEAR(Detect(flat, kLevelsPercentiles).rLow, 2, 1e-12);
  EXPECT_NEAR(Detect(flat, kLevelsPercentiles).rHigh, 2.4, 1e-12);
  EXPECT_NEAR(Detect(flat, kLevelsWider).rLow, 2, 1e-12);

  // The most frequent level in the middle: the two outer ones are the levels.
  const auto middle = Levels({{-4, 30}, {0, 50}, {4, 20}});
  const TBounds outer = Detect(middle, kLevelsTwoPeaks);
  EXPECT_NEAR(outer.rLow, -4, 1e-12);
  EXPECT_NEAR(outer.rHigh, 4.4, 1e-12);
  // The most frequent level at one end: it and the next most frequent.
  const auto edge = Levels({{-4, 50}, {0, 30}, {4, 20}});
  const TBounds pair = Detect(edge, kLevelsTwoPeaks);
  EXPECT_NEAR(pair.rLow, -4, 1e-12);
  EXPECT_NEAR(pair.rHigh, 0.4, 1e-12);
}

TEST(HistogramLevels, PercentilesCutTenPercentTails) {
  // 100 samples 0..9.9 step 0.1 over 0..10 in 10 bins of 10: Q = 10 reaches in bins 0 and 9.
  std::vector<double> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(i * 0.1);
  const TBounds levels = Detect(ramp, kLevelsPercentiles, {0, 10}, 10);
  EXPECT_DOUBLE_EQ(levels.rLow, 0);
  EXPECT_DOUBLE_EQ(levels.rHigh, 10);
  // Fewer than ten samples: nothing is cut, and the result reaches a bin beyond both limits.
  const TBounds few = Detect(Levels({{1, 9}}), kLevelsPercentiles);
  EXPECT_NEAR(few.rLow, -10.4, 1e-12);
  EXPECT_NEAR(few.rHigh, 10.4, 1e-12);
}

TEST(HistogramLevels, LimitsAndOutsideSamples) {
  // The high limit counts in the last bin, samples outside are ignored.
  const auto samples = Levels({{10, 20}, {-3, 20}, {11, 500}, {-20, 500}});
  const TBounds levels = Detect(samples, kLevelsPercentiles);
  EXPECT_NEAR(levels.rLow, -3.2, 1e-12);
  EXPECT_NEAR(levels.rHigh, 10, 1e-12);
  ExpectNoRange(Detect(Levels({{11, 5}}), kLevelsPercentiles));  // nothing counted
}

TEST(HistogramLevels, RefusesWhatItCannotCount) {
  const std::vector<int32_t> ints{0, 0, 5, 5};
  const std::vector<double> wave = Levels({{0, 10}, {5, 10}});
  const double nan = std::nan("");
  struct Case {
    const char* what;
    TKXVarType type;
    const void* data;
    int64_t count;
    TBounds scale;
    int32_t method, bins;
  };
  const Case cases[] = {
      {"Int32 samples", vtInt32, ints.data(), 4, kScale, kLevelsPercentiles, kBins},
      {"no data", vtFloat64, nullptr, 20, kScale, kLevelsPercentiles, kBins},
      {"no samples", vtFloat64, wave.data(), 0, kScale, kLevelsPercentiles, kBins},
      {"invalid scale", vtFloat64, wave.data(), 20, {nan, 10}, kLevelsPercentiles, kBins},
      {"unknown method", vtFloat64, wave.data(), 20, kScale, 3, kBins},
      {"no bins", vtFloat64, wave.data(), 20, kScale, kLevelsPercentiles, 0},
      {"negative bins", vtFloat64, wave.data(), 20, kScale, kLevelsPercentiles, -5},
      {"scale beyond Int16", vtInt16, ints.data(), 2, {-1e6, 1e6}, kLevelsPercentiles, kBins},
  };
  for (const Case& c : cases) {
    TBounds levels{1, 2};
    HistogramLevels(c.type, c.data, c.count, c.scale, levels, c.method, c.bins);
    EXPECT_TRUE(std::isnan(levels.rLow) && std::isnan(levels.rHigh)) << c.what;
  }
}

TEST(HistogramLevels, IntegerSamplesUseTheScaleRoundedToCodes) {
  // Scale 0.4..10.5 rounds to 0..10 (ties to even) for counting; the result uses it as given.
  const std::vector<uint8_t> codes{2, 2, 2, 8, 8, 8};
  TBounds levels;
  HistogramLevels(vtUInt8, codes.data(), 6, {0.4, 10.5}, levels, kLevelsTwoPeaks, 10);
  EXPECT_NEAR(levels.rLow, 0.4 + 2 * 1.01, 1e-12);
  EXPECT_NEAR(levels.rHigh, 0.4 + 9 * 1.01, 1e-12);
}

TEST(DataRanges, RangedAndScaledSets) {
  const auto plain = RangedOf<int16_t>(vtInt16, {2, 2, 2, 7, 7, 7}, 0, 10);
  TBounds full, levels;
  GetDataRanges(plain, full, levels, kLevelsTwoPeaks, 10);
  EXPECT_EQ(full, (TBounds{0, 10}));
  EXPECT_EQ(levels, (TBounds{2, 8}));

  const TKXDataPtr scaled = NewData<TKXDataRangedScaled>(TKXDataPtr(plain), 2.0, 1.0, QStringLiteral("V"));
  GetDataRanges(scaled, full, levels, kLevelsTwoPeaks, 10);
  EXPECT_EQ(full, (TBounds{1, 21}));
  EXPECT_EQ(levels, (TBounds{5, 17}));

  // Data that is neither ranged nor scaled over ranged data has no levels.
  const auto numeric = NewData<TKXDataNumeric>();
  numeric->SetArray(TKXArray::CreateOfRaw(vtInt16, std::vector<int16_t>{0, 5}.data(), 2, 0));
  GetDataRanges(TKXDataPtr(numeric), full, levels, kLevelsPercentiles, 10);
  EXPECT_FALSE(IsValidBounds(full));
  EXPECT_FALSE(IsValidBounds(levels));
  GetDataRanges(nullptr, full, levels, kLevelsPercentiles, 10);
  EXPECT_FALSE(IsValidBounds(levels));

  // The caller's own scale is used as it is, without the set's scaling.
  GetDataLevels(TKXDataPtr(plain), {0, 20}, levels, kLevelsTwoPeaks, 10);
  EXPECT_EQ(levels, (TBounds{2, 8}));
}

TEST(SourceRanges, Float64BufferOverTheDisplayRange) {
  const auto source = Float64Source(Levels({{0, 10}, {5, 10}}), -10, 10);
  TBounds full, levels;
  GetSourceRanges(source.get(), full, levels, kLevelsTwoPeaks, kBins);
  EXPECT_EQ(full, (TBounds{-10, 10}));
  EXPECT_DOUBLE_EQ(levels.rLow, 0);
  EXPECT_NEAR(levels.rHigh, 5.2, 1e-12);

  // An Int16 buffer holds DataSize x 2 bytes: it is not read as doubles.
  ComPtr<TBufferSource> ints(NewObject<TBufferSource>(nullptr));
  ints->SetDataTypeSI(dtInt16);
  ints->SetDataSize(4);
  GetSourceRanges(ints.get(), full, levels, kLevelsPercentiles, kBins);
  EXPECT_FALSE(IsValidBounds(levels));
}

TEST(SourceRanges, TimesOfTheFirstAndAfterTheLastSample) {
  const auto source = Float64Source(std::vector<double>(1000, 0), -1, 1);
  source->SetSampleFrequency(100);
  source->SetStartVal(2);
  source->SetPreSamples(200);
  EXPECT_DOUBLE_EQ(SourceFirstSampleTime(source.get()), 0);
  EXPECT_DOUBLE_EQ(SourceEndTime(source.get()), 10);
}

TEST(RoundInRange, ThresholdAndHysteresisFromDetectedLevels) {
  const TBounds full{-10, 10}, levels{0.02, 4.98};
  EXPECT_DOUBLE_EQ(RoundInRange(full, levels, 0.5, 3), 2.5);
  EXPECT_DOUBLE_EQ(RoundRangeFraction(full, levels, 0.05, 3), 0.2);
  // Halves go to the even step; a large span gives steps above one.
  EXPECT_DOUBLE_EQ(RoundInRange({0, 20000}, {0, 250}, 1, 3), 200);
  EXPECT_DOUBLE_EQ(RoundInRange({0, 20000}, {0, 350}, 1, 3), 400);
  // Without a positive span there is no step.
  EXPECT_TRUE(std::isnan(RoundInRange({1, 1}, levels, 0.5, 3)));
  EXPECT_TRUE(std::isnan(RoundRangeFraction({2, 1}, levels, 0.5, 3)));
}

}  // namespace

namespace {

// Samples of a few levels with some spread, of every code, or of a few codes with some outside the
// scale, as level detection sees them.
template <class T>
std::vector<T> CodeTestSamples(std::mt19937_64& random, size_t count, int kind, T low, T high) {
  using L = std::numeric_limits<T>;
  std::vector<T> v(count);
  std::uniform_int_distribution<int32_t> any(L::lowest(), L::max());
  std::uniform_int_distribution<int32_t> scale(low, high);
  const int32_t a = scale(random), b = scale(random);
  for (T& s : v) {
    switch (kind) {
      case 0: s = T(random() & 1 ? a : b); break;
      case 1: s = T(any(random)); break;
      case 2: s = T(std::clamp<int32_t>((random() & 1 ? a : b) + int32_t(random() % 5) - 2, L::lowest(), L::max())); break;
      default: s = T(random() % 8 == 0 ? any(random) : scale(random)); break;
    }
  }
  return v;
}

template <class T>
void ExpectLibraryBins(uint64_t (*library)(const T*, uint64_t, T, T, uint64_t*, uint64_t, uint64_t*, uint64_t*),
                       uint64_t seed) {
  using L = std::numeric_limits<T>;
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int32_t> code(L::lowest(), L::max());
  const uint64_t binCounts[] = {1, 2, 3, 7, 50, 1000, 70000};
  // Lengths across the blocks of the one-code counts (a counter of the sample's width) and tables.
  const size_t lengths[] = {1, 3, 4, 5, 254, 255, 256, 511, 4099, 65535, 65536, 140000};
  for (int round = 0; round < 400; ++round) {
    T low = T(code(random)), high = T(code(random));
    switch (round % 5) {
      case 0: high = T(std::min<int32_t>(int32_t(low) + int32_t(random() % 4), L::max())); break;  // few codes
      case 1: break;                                                                                // low may pass high
      case 2: high = low; break;
      case 3: low = L::lowest(), high = L::max(); break;
      default: if (low > high) std::swap(low, high); break;
    }
    const int kind = int(random() % 4);
    const std::vector<T> samples =
        CodeTestSamples<T>(random, lengths[random() % std::size(lengths)], kind, std::min(low, high), std::max(low, high));
    const uint64_t bins = binCounts[random() % std::size(binCounts)];
    std::vector<uint64_t> expected(bins, 3), counted(bins, 3);  // both add to what the bins hold
    const uint64_t expectedTotal = library(samples.data(), samples.size(), low, high, expected.data(), bins, nullptr, nullptr);
    const uint64_t total = HistogramOfCodes(samples.data(), samples.size(), low, high, counted.data(), bins);
    const std::string what = "round " + std::to_string(round) + ": " + std::to_string(samples.size()) + " samples of kind " +
                             std::to_string(kind) + " over " + std::to_string(low) + " .. " + std::to_string(high) + " in " +
                             std::to_string(bins) + " bins";
    ASSERT_EQ(total, expectedTotal) << what;
    ASSERT_EQ(counted, expected) << what;
  }
}

TEST(HistogramOfCodes, GivesTheLibrarysLinearHistogramBinForBin) {
  {
    SCOPED_TRACE("UInt8");
    ExpectLibraryBins<uint8_t>(korvex_m_histogram_lin_1d_u8u64, 1);
  }
  {
    SCOPED_TRACE("Int16");
    ExpectLibraryBins<int16_t>(korvex_m_histogram_lin_1d_i16u64, 2);
  }
  {
    SCOPED_TRACE("UInt16");
    ExpectLibraryBins<uint16_t>(korvex_m_histogram_lin_1d_u16u64, 3);
  }
}

}  // namespace
