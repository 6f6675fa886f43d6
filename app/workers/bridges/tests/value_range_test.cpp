/*
 * Checks the detection of signal levels from histograms, the ranges and times derived from data
 * sets and sources, and the rounding of thresholds to handy steps. Level tests use a few sample
 * values with known counts, so the expected limits can be worked out from bin edges: the lower
 * limit is the start of a bin, the upper one the end of a bin. The later tests hold the fast
 * counting routines against the library's linear histogram, bin by bin, over random codes and a
 * fixed collection of difficult Float64 signals.
 */
#include "workers/bridges/tests/bridge_test_helpers.h"
#include "workers/bridges/value_range.h"
#include "workers/bridges/value_range_bins.h"
#include "workers/bridges/value_range_codes.h"

#include "core/objects/numeric_helpers.h"
#include "data/tests/data_test_helpers.h"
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

// Runs Float64 samples through HistogramLevels with the common scale and bin count, so that a test
// states just what differs.
TBounds Detect(const std::vector<double>& samples, int32_t method, TBounds scale = kScale, int32_t bins = kBins) {
  TBounds levels;
  HistogramLevels(vtFloat64, samples.data(), int64_t(samples.size()), scale, levels, method, bins);
  return levels;
}

// A failed detection shows as NaN in both limits; one NaN alone would not be a proper result.
void ExpectNoRange(const TBounds& b) {
  EXPECT_TRUE(std::isnan(b.rLow));
  EXPECT_TRUE(std::isnan(b.rHigh));
}

TEST(HistogramLevels, SquareWaveGivesTheBinsOfItsTwoLevels) {
  const auto wave = Levels({{0, 100}, {5, 100}});
  for (int32_t method : {kLevelsTwoPeaks, kLevelsWider}) {
    const TBounds levels = Detect(wave, method);
    // Level 0 is 10 above the scale's low end, 10 / 0.4 = bin 25, which starts at 0. Level 5 falls
    // into bin 37, from 4.8 to 5.2.
    EXPECT_DOUBLE_EQ(levels.rLow, 0) << method;
    EXPECT_NEAR(levels.rHigh, 5.2, 1e-12) << method;  // the end of the bin that holds 5
  }
}

TEST(HistogramLevels, TellsWhetherTheSignalRestsOnItsLowerLevel) {
  struct TCase {
    int Low, High;  // samples at 0 and at 5
    bool RestsLow;
  };
  // The middle row is the tie: with equal counts the signal is said to rest on its lower level.
  for (const TCase& c : {TCase{300, 100, true}, TCase{100, 100, true}, TCase{100, 300, false}}) {
    const auto wave = Levels({{0, c.Low}, {5, c.High}});
    TBounds levels;
    // Preset to the wrong answer, so a call that leaves the flag untouched fails. The same is done
    // again before the check through a data set.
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
  // The 100 samples share bin 30, from 2 to 2.4. Two peaks cannot be found there, while
  // kLevelsWider still gives a range, as the percentiles do.
  ExpectNoRange(Detect(flat, kLevelsTwoPeaks));
  EXPECT_NEAR(Detect(flat, kLevelsPercentiles).rLow, 2, 1e-12);
  EXPECT_NEAR(Detect(flat, kLevelsPercentiles).rHigh, 2.4, 1e-12);
  EXPECT_NEAR(Detect(flat, kLevelsWider).rLow, 2, 1e-12);

  // The most frequent level in the middle: the two outer ones are the levels.
  const auto middle = Levels({{-4, 30}, {0, 50}, {4, 20}});
  // The peak at 0 is the highest but has a neighbour on either side, so it is passed over. The
  // outer levels lie in bins 15 and 35, giving -4 and the end of bin 35, 4.4.
  const TBounds outer = Detect(middle, kLevelsTwoPeaks);
  EXPECT_NEAR(outer.rLow, -4, 1e-12);
  EXPECT_NEAR(outer.rHigh, 4.4, 1e-12);
  // The most frequent level at one end: it and the next most frequent.
  const auto edge = Levels({{-4, 50}, {0, 30}, {4, 20}});
  // Here the highest peak is already the lowest level. It pairs with 0, which has 30 samples, and
  // not with 4, which has 20; bin 25 ends at 0.4.
  const TBounds pair = Detect(edge, kLevelsTwoPeaks);
  EXPECT_NEAR(pair.rLow, -4, 1e-12);
  EXPECT_NEAR(pair.rHigh, 0.4, 1e-12);
}

TEST(HistogramLevels, PercentilesCutTenPercentTails) {
  // 100 samples 0..9.9 step 0.1 over 0..10 in 10 bins of 10: Q = 10 reaches in bins 0 and 9.
  std::vector<double> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(i * 0.1);
  // A bin counts as reached when the running sum equals Q. If the sum had to exceed it, the first
  // and last bin would be cut and the result would be 1..9.
  const TBounds levels = Detect(ramp, kLevelsPercentiles, {0, 10}, 10);
  EXPECT_DOUBLE_EQ(levels.rLow, 0);
  EXPECT_DOUBLE_EQ(levels.rHigh, 10);
  // Fewer than ten samples: nothing is cut, and the result reaches a bin beyond both limits.
  const TBounds few = Detect(Levels({{1, 9}}), kLevelsPercentiles);
  // A bin is 0.4 wide here, hence -10 - 0.4 and 10 + 0.4. Callers must be ready for limits outside
  // the scale they passed.
  EXPECT_NEAR(few.rLow, -10.4, 1e-12);
  EXPECT_NEAR(few.rHigh, 10.4, 1e-12);
}

TEST(HistogramLevels, LimitsAndOutsideSamples) {
  // The high limit counts in the last bin, samples outside are ignored.
  const auto samples = Levels({{10, 20}, {-3, 20}, {11, 500}, {-20, 500}});
  // The sample at 10 would compute to bin 50, one past the end, and is put into bin 49 instead. -3
  // is in bin 17, which starts at -3.2. The 1000 outside samples must stay out of the total too: a
  // tenth of 1040 is 104, more than the 40 counted samples could ever reach.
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
  // A row spoils one argument and keeps the others usable, so a refusal can be traced to that
  // argument. The last row has a usable type, but limits of a million cannot be expressed as Int16
  // codes.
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
    // Valid limits beforehand show that a refusal overwrites them with NaN, so a caller cannot
    // mistake old limits for a result.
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
  // Counting over 0..10 puts code 2 into bin 2 and code 8 into bin 8. The limits are then computed
  // with the given scale, whose bins are (10.5 - 0.4) / 10 = 1.01 wide: 0.4 + 2.02 = 2.42 and, at
  // the end of bin 8, 0.4 + 9.09 = 9.49.
  EXPECT_NEAR(levels.rLow, 0.4 + 2 * 1.01, 1e-12);
  EXPECT_NEAR(levels.rHigh, 0.4 + 9 * 1.01, 1e-12);
}

TEST(DataRanges, RangedAndScaledSets) {
  const auto plain = RangedOf<int16_t>(vtInt16, {2, 2, 2, 7, 7, 7}, 0, 10);
  TBounds full, levels;
  GetDataRanges(plain, full, levels, kLevelsTwoPeaks, 10);
  EXPECT_EQ(full, (TBounds{0, 10}));
  // Ten bins over 0..10 are one wide: 2 starts bin 2, and 7 lies in bin 7, which ends at 8.
  EXPECT_EQ(levels, (TBounds{2, 8}));

  // Gain 2 and offset 1 are applied to the limits found on the codes: 0..10 becomes 1..21, and
  // 2..8 becomes 5..17.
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
  // Over 0..20 the bins are two wide. 2 starts bin 1 and 7 lies in bin 3, from 6 to 8, so the
  // limits match those above although the bins differ.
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
  // Four Int16 samples take 8 bytes, while four doubles would take 32; reading them as doubles
  // would run past the buffer.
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
  // The start value belongs to the sample after the pre-samples, so the first sample lies 200/100
  // = 2 s earlier, at 0. The end is one period past the last sample: 1000 samples at 100 Hz end at
  // 10, while the last one lies at 9.99.
  EXPECT_DOUBLE_EQ(SourceFirstSampleTime(source.get()), 0);
  EXPECT_DOUBLE_EQ(SourceEndTime(source.get()), 10);
}

TEST(RoundInRange, ThresholdAndHysteresisFromDetectedLevels) {
  const TBounds full{-10, 10}, levels{0.02, 4.98};
  // The fraction is taken between the detected levels: 0.02 + 0.5 x 4.96 = 2.5. RoundRangeFraction
  // leaves out the lower level, so it suits a width such as a hysteresis: 0.05 x 4.96 = 0.248,
  // rounded to 0.2. The full range sets the step size, not the result's place.
  EXPECT_DOUBLE_EQ(RoundInRange(full, levels, 0.5, 3), 2.5);
  EXPECT_DOUBLE_EQ(RoundRangeFraction(full, levels, 0.05, 3), 0.2);
  // Halves go to the even step; a large span gives steps above one.
  EXPECT_DOUBLE_EQ(RoundInRange({0, 20000}, {0, 250}, 1, 3), 200);
  // The step is 100 in both cases: 250 is 2.5 steps and goes to 2, 350 is 3.5 steps and goes to 4.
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
  // The caller must pass low <= high, as the distributions require. They draw int32_t because the
  // standard does not define uniform_int_distribution for 8-bit types; the results are cast back
  // to T.
  std::vector<T> v(count);
  std::uniform_int_distribution<int32_t> any(L::lowest(), L::max());
  std::uniform_int_distribution<int32_t> scale(low, high);
  const int32_t a = scale(random), b = scale(random);
  for (T& s : v) {
    switch (kind) {
      case 0: s = T(random() & 1 ? a : b); break;
      case 1: s = T(any(random)); break;
      case 2:
        // The sum is formed in 32 bits and clamped before the cast. Cast directly, 255 + 2 would
        // wrap to 1 for UInt8 and no longer lie near its level.
        s = T(std::clamp<int32_t>((random() & 1 ? a : b) + int32_t(random() % 5) - 2, L::lowest(), L::max()));
        break;
      default: s = T(random() % 8 == 0 ? any(random) : scale(random)); break;
    }
  }
  return v;
}

// Compares HistogramOfCodes with the library function passed in, over 400 random rounds. The seed
// is fixed, so a failing round comes back on the next run with the same samples.
template <class T>
void ExpectLibraryBins(uint64_t (*library)(const T*, uint64_t, T, T, uint64_t*, uint64_t, uint64_t*, uint64_t*),
                       uint64_t seed) {
  using L = std::numeric_limits<T>;
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int32_t> code(L::lowest(), L::max());
  // 70000 is more than the 65536 codes of a 16-bit type, so some bins must stay empty.
  const uint64_t binCounts[] = {1, 2, 3, 7, 50, 1000, 70000};
  // Lengths across the blocks of the one-code counts (a counter of the sample's width) and tables.
  const size_t lengths[] = {1, 3, 4, 5, 254, 255, 256, 511, 4099, 65535, 65536, 140000};
  for (int round = 0; round < 400; ++round) {
    T low = T(code(random)), high = T(code(random));
    // The round number picks the kind of limits, so narrow, reversed, equal and full ranges all
    // take their turn, whatever the random values are.
    switch (round % 5) {
      case 0: high = T(std::min<int32_t>(int32_t(low) + int32_t(random() % 4), L::max())); break;  // few codes
      case 1: break;                                                                               // low may pass high
      case 2: high = low; break;
      case 3: low = L::lowest(), high = L::max(); break;
      default:
        if (low > high) std::swap(low, high);
        break;
    }
    const int kind = int(random() % 4);
    // The generator needs ordered limits and gets them sorted. Both histograms below get low and
    // high as drawn, since reversed limits are part of the comparison.
    const std::vector<T> samples = CodeTestSamples<T>(random, lengths[random() % std::size(lengths)], kind,
                                                      std::min(low, high), std::max(low, high));
    const uint64_t bins = binCounts[random() % std::size(binCounts)];
    std::vector<uint64_t> expected(bins, 3), counted(bins, 3);  // both add to what the bins hold
    const uint64_t expectedTotal =
        library(samples.data(), samples.size(), low, high, expected.data(), bins, nullptr, nullptr);
    const uint64_t total = HistogramOfCodes(samples.data(), samples.size(), low, high, counted.data(), bins);
    const std::string what = "round " + std::to_string(round) + ": " + std::to_string(samples.size()) +
                             " samples of kind " + std::to_string(kind) + " over " + std::to_string(low) + " .. " +
                             std::to_string(high) + " in " + std::to_string(bins) + " bins";
    // ASSERT leaves at the first mismatch, which keeps a systematic error from printing hundreds
    // of large bin vectors. The text names everything needed to find the round again.
    ASSERT_EQ(total, expectedTotal) << what;
    ASSERT_EQ(counted, expected) << what;
  }
}

TEST(HistogramOfCodes, GivesTheLibrarysLinearHistogramBinForBin) {
  {
    // A failure inside the shared template would not show the sample type by itself; the trace
    // adds it, and the block ends it before the next type.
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

namespace {

constexpr double kBinInf = std::numeric_limits<double>::infinity();
constexpr double kBinNaN = std::numeric_limits<double>::quiet_NaN();

struct TFloat64BinCase {
  std::string name;
  std::vector<double> samples;
  TBounds range;
  int32_t bins;
};

// The signals a level search meets: slow and fast sines, noise, steps, ramps, samples on and next
// to every bin edge, NaN, infinities, signed zeros and samples outside the range.
std::vector<TFloat64BinCase> Float64BinCases() {
  // The fixed seed gives both tests that call this the same signals. The cases draw from one
  // generator in turn, so a case added in the middle changes the random samples of those behind
  // it. The sine helper draws noise for every sample even when its noise factor is zero.
  std::mt19937_64 random(20261220);
  std::normal_distribution<double> noise(0, 1);
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::vector<TFloat64BinCase> cases;
  const auto sine = [&](size_t n, double period, double amplitude, double offset, double noisy) {
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
      x[i] = offset + amplitude * std::sin(2 * M_PI * double(i) / period) + noisy * noise(random);
    return x;
  };
  cases.push_back({"slow sine", sine(100003, 10000, 1, 0, 0), {-2, 2}, 50});
  cases.push_back({"fast sine", sine(4099, 7.3, 1.9, 0, 0), {-2, 2}, 50});
  cases.push_back({"noisy sine", sine(20000, 400, 1, 0.3, 0.01), {-2, 2}, 50});
  cases.push_back({"sine past the range", sine(20000, 500, 3, 0, 0), {-2, 2}, 50});
  // The amplitude is 0, so the sine drops out and noise alone is left.
  cases.push_back({"white noise", sine(10000, 1, 0, 0, 1), {-2, 2}, 50});
  cases.push_back({"white noise in many bins", sine(10000, 1, 0, 0, 1), {-4, 4}, 1000});
  cases.push_back({"one bin", sine(5000, 300, 1, 0, 0.1), {-1, 1}, 1});
  cases.push_back({"two bins over a positive range", sine(5000, 300, 1, 1, 0), {0, 2}, 2});
  cases.push_back({"tiny range", sine(5000, 300, 1e-300, 0, 0), {-1e-300, 1e-300}, 7});
  std::vector<double> steps;
  // Runs of 100 equal samples, beginning with 0.1: sample 99 is 0.1 and sample 100 is 3.3.
  for (int i = 0; i < 3000; ++i) steps.push_back(i / 100 % 2 ? 3.3 : 0.1);
  cases.push_back({"square wave", steps, {0, 5}, 50});
  std::vector<double> ramp(3217);
  // Dividing by size - 1 makes the last sample exactly 2, the high limit, which has to be counted
  // in the last bin.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = -2 + 4 * double(i) / double(ramp.size() - 1);
  cases.push_back({"ramp over the range", ramp, {-2, 2}, 50});
  for (const TBounds range : {TBounds{-2, 2}, TBounds{0.1, 0.7}, TBounds{-1e6, 3e6}}) {
    // Every sample a bin edge as a quotient would place it, or its neighbour on either side.
    std::vector<double> edges;
    const int32_t bins = 50;
    for (int32_t j = 0; j <= bins; ++j) {
      const double edge = range.rLow + j * ((range.rHigh - range.rLow) / bins);
      // The walk starts one representable value below the edge and takes five steps up, so it
      // covers the edge, its lower neighbour and three values above. A rounding difference in the
      // last bit would move one of them into another bin. k is a double merely because it shares
      // the declaration with v.
      for (double v = std::nextafter(edge, -kBinInf), k = 0; k < 5; ++k, v = std::nextafter(v, kBinInf))
        edges.insert(edges.end(), 3, v);
    }
    cases.push_back({"edges over " + std::to_string(range.rLow), edges, range, bins});
  }
  std::vector<double> specials = sine(2000, 100, 1, 0, 0);
  for (size_t i = 0; i < specials.size(); i += 37) specials[i] = kBinNaN;
  // The step of 91 is odd, so the index changes between odd and even and both infinities occur: 5
  // gives the positive, 96 the negative one. The step of 53 below does the same for the signed
  // zeros.
  for (size_t i = 5; i < specials.size(); i += 91) specials[i] = i % 2 ? kBinInf : -kBinInf;
  for (size_t i = 9; i < specials.size(); i += 53) specials[i] = i % 2 ? 0.0 : -0.0;
  cases.push_back({"NaN, infinities and zeros", specials, {-2, 2}, 50});
  // NaN alone among samples of one or two bins, in every place of a block.
  std::vector<double> lonelyNaN = sine(64 * 200, 10000, 1, 0, 0);
  // A step of 65 moves on by one place in each block of 64: index 0 is place 0, 65 is place 1, 130
  // is place 2. After 64 blocks all places have been met, and 200 blocks go round about three
  // times.
  for (size_t i = 0; i < lonelyNaN.size(); i += 65) lonelyNaN[i] = kBinNaN;
  cases.push_back({"NaN in a slow sine", lonelyNaN, {-2, 2}, 50});
  // Both zeros compare equal to the low limit, so all 200 samples belong in the first bin,
  // whatever their sign bit.
  std::vector<double> zeros(100, -0.0);
  zeros.insert(zeros.end(), 100, 0.0);
  cases.push_back({"signed zeros at the low end", zeros, {0, 1}, 10});
  cases.push_back({"no width", sine(1000, 100, 1, 0, 0), {0.5, 0.5}, 50});
  cases.push_back({"upside down", sine(1000, 100, 1, 0, 0), {1, -1}, 50});
  // The limits are finite, but their difference of 3.4e308 exceeds the largest double and becomes
  // infinite.
  cases.push_back({"endless width", sine(1000, 100, 1e308, 0, 0), {-1.7e308, 1.7e308}, 50});
  std::vector<double> mixed(70001);
  // The samples span -2.5..2.5, so about a fifth of them fall outside the range.
  for (double& v : mixed) v = uniform(random) * 2.5;
  cases.push_back({"uniform", mixed, {-2, 2}, 50});
  return cases;
}

TEST(Float64Histogram, CountsEverySampleIntoTheLibrarysBin) {
  for (const TFloat64BinCase& c : Float64BinCases()) {
    std::vector<uint64_t> expected(size_t(c.bins), 0);
    const uint64_t expectedTotal =
        korvex_m_histogram_lin_1d_f64u64(c.samples.data(), c.samples.size(), c.range.rLow, c.range.rHigh,
                                         expected.data(), expected.size(), nullptr, nullptr);
    // The reference is the library called on the whole record, with bins that start at zero just
    // as a new histogram's do.
    TFloat64Histogram histogram(c.range, c.bins);
    histogram.Count(c.samples.data(), int64_t(c.samples.size()));
    EXPECT_EQ(histogram.Bins(), expected) << c.name;
    EXPECT_EQ(histogram.Total(), expectedTotal) << c.name;
  }
}

TEST(Float64Histogram, CountsARecordPartByPartAsAWhole) {
  std::mt19937_64 random(7);
  for (const TFloat64BinCase& c : Float64BinCases()) {
    TFloat64Histogram whole(c.range, c.bins), parts(c.range, c.bins);
    whole.Count(c.samples.data(), int64_t(c.samples.size()));
    for (size_t at = 0; at < c.samples.size();) {
      // Parts are 1 to 100 samples long and the last one is cut to what remains. The generator
      // runs on across the cases, so the cuts fall at changing places, inside runs of equal bins
      // as well.
      const size_t n = std::min<size_t>(c.samples.size() - at, 1 + random() % 100);
      parts.Count(c.samples.data() + at, int64_t(n));
      at += n;
    }
    // Count adds to what earlier calls left. Callers may therefore feed a long record in pieces,
    // as the result must not depend on where it was split.
    EXPECT_EQ(parts.Bins(), whole.Bins()) << c.name;
    EXPECT_EQ(parts.Total(), whole.Total()) << c.name;
  }
}

TEST(Float64Histogram, CountsNothingWithoutSamplesOrBins) {
  const double samples[] = {0.5, 1.5};
  TFloat64Histogram histogram({0, 2}, 2);
  // A null pointer is ignored even with a count of 2, and a count of 0 even with a valid pointer.
  histogram.Count(nullptr, 2);
  histogram.Count(samples, 0);
  EXPECT_EQ(histogram.Total(), 0u);
  // Zero bins can be constructed. Both samples lie within 0..2, yet the total stays 0, as there is
  // no bin to hold them.
  TFloat64Histogram none({0, 2}, 0);
  none.Count(samples, 2);
  EXPECT_EQ(none.Total(), 0u);
  EXPECT_TRUE(none.Bins().empty());
}

}  // namespace
