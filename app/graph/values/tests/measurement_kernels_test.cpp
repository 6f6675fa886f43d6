#include "graph/values/measurement_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

uint64_t MaskOf(std::initializer_list<TStdMeasurement> ms) {
  uint64_t mask = 0;
  for (const TStdMeasurement m : ms) mask |= StdMeasurementPrerequisites[m];
  return mask;
}

// Measures v[lo..hi] of a time signal at fs without cursors.
TMeasurementPartials Measure(const std::vector<double>& v, uint64_t mask, int64_t lo = 0, int64_t hi = -1,
                             double fs = 1000) {
  TSampleRange range;
  range.lo = lo;
  range.hi = hi < 0 ? int64_t(v.size()) - 1 : hi;
  range.fLo = double(range.lo);
  range.fHi = double(range.hi);
  range.x0 = range.x1 = 0;
  TMeasurementContext c;
  c.mask = mask;
  c.sampleFrequency = fs;
  c.voltUnit = true;
  TMeasurementPartials p;
  ComputeStatistics(v.data(), int64_t(v.size()), range, c, 0, 0, p);
  return p;
}

double Value(TStdMeasurement m, const TMeasurementPartials& p) { return StdMeasurementValue(m, p, false, 0, 0); }

std::vector<double> Repeat(const std::vector<double>& period, int times) {
  std::vector<double> v;
  for (int i = 0; i < times; ++i) v.insert(v.end(), period.begin(), period.end());
  return v;
}

const uint64_t kAll = kAllStdMeasurements;

TEST(StandardMeasurements, StatisticsOfSmallSignals) {
  struct Case {
    std::vector<double> v;
    double min, max, mean, rms, variance;
  };
  const double nan = kNoValue;
  const Case cases[] = {
      {{1, 2, 3, 4}, 1, 4, 2.5, std::sqrt(7.5), 5.0 / 3},
      {{-3, 3}, -3, 3, 0, 3, 18},
      {{2.5}, 2.5, 2.5, 2.5, 2.5, nan},  // one sample: no spread
  };
  for (const Case& c : cases) {
    const TMeasurementPartials p = Measure(c.v, kAll);
    EXPECT_DOUBLE_EQ(Value(smMin, p), c.min);
    EXPECT_DOUBLE_EQ(Value(smMax, p), c.max);
    EXPECT_DOUBLE_EQ(Value(smMean, p), c.mean);
    EXPECT_DOUBLE_EQ(Value(smRMS, p), c.rms);
    if (std::isnan(c.variance)) {
      EXPECT_TRUE(std::isnan(Value(smVariance, p)));
      EXPECT_TRUE(std::isnan(Value(smStdDev, p)));
      EXPECT_TRUE(std::isnan(Value(smRiseTime, p)));
    } else {
      EXPECT_DOUBLE_EQ(Value(smVariance, p), c.variance);
      EXPECT_DOUBLE_EQ(Value(smStdDev, p), std::sqrt(c.variance));
    }
    EXPECT_DOUBLE_EQ(Value(smMaxMinMin, p), c.max - c.min);
  }
}

TEST(StandardMeasurements, OnlyTheSelectedStepsRun) {
  const TMeasurementPartials p = Measure({1, 2, 3, 4}, MaskOf({smMean}));
  EXPECT_DOUBLE_EQ(p.Mean, 2.5);
  EXPECT_TRUE(std::isnan(p.RMS));
  EXPECT_TRUE(std::isnan(p.Max));
  EXPECT_TRUE(std::isnan(p.Variance));
  const TMeasurementPartials q = Measure({1, 2, 3, 4}, MaskOf({smMax}));
  EXPECT_EQ(q.Max, 4);
  EXPECT_EQ(q.Min, 1);
}

TEST(StandardMeasurements, NaNSamples) {
  // A NaN first sample makes the extremes and every level measurement NaN.
  const TMeasurementPartials first = Measure({kNoValue, 0, 1, 0, 1, 0, 1, 0}, kAll);
  for (const TStdMeasurement m : {smMin, smMax, smFrequency, smDutyCycle, smPeriodCount, smRiseTime, smCrest})
    EXPECT_TRUE(std::isnan(Value(m, first))) << int(m);
  // A NaN elsewhere spoils the sums but is passed over by the extremes.
  const TMeasurementPartials later = Measure({0, 1, kNoValue, 3}, kAll);
  EXPECT_EQ(later.Min, 0);
  EXPECT_EQ(later.Max, 3);
  EXPECT_TRUE(std::isnan(later.Mean));
  EXPECT_TRUE(std::isnan(later.RMS));
  EXPECT_TRUE(std::isnan(later.Variance));
}

// The extremes as the measurement defines them, sample by sample.
void ReferenceExtremes(const std::vector<double>& v, int64_t lo, int64_t hi, double& min, double& max, int64_t& at) {
  min = max = v[size_t(lo)];
  at = lo;
  for (int64_t i = lo; i <= hi; ++i) {
    if (min > v[size_t(i)])
      min = v[size_t(i)];
    else if (v[size_t(i)] > max)
      max = v[size_t(i)], at = i;
  }
}

TEST(StandardMeasurements, ExtremesOfLongSignalsMatchTheSampleBySampleDefinition) {
  std::vector<double> v(9000);
  uint32_t state = 12345;
  for (double& x : v) {
    state = state * 1664525u + 1013904223u;
    x = double(state >> 20) / 64;  // coarse values: the maximum repeats
  }
  v[100] = v[5000] = kNoValue;
  for (const auto& [lo, hi] : {std::pair<int64_t, int64_t>{0, 8999}, {1, 4096}, {3, 4098}, {4095, 4095}, {101, 8190}}) {
    double min = 0, max = 0;
    int64_t at = 0;
    ReferenceExtremes(v, lo, hi, min, max, at);
    TMeasurementPartials p;
    MeasureExtremes(v.data(), lo, hi, p);
    EXPECT_EQ(p.Min, min) << lo << ".." << hi;
    EXPECT_EQ(p.Max, max) << lo << ".." << hi;
    EXPECT_EQ(p.IndexOfMax, at) << lo << ".." << hi;
  }
}

TEST(StandardMeasurements, SquareWaveCrossings) {
  const std::vector<double> v = Repeat({0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, 4);
  const TMeasurementPartials p = Measure(v, kAll);
  EXPECT_DOUBLE_EQ(Value(smFrequency, p), 100);
  EXPECT_DOUBLE_EQ(Value(smPeriod, p), 0.01);
  EXPECT_DOUBLE_EQ(Value(smPeriodCount, p), 3);
  EXPECT_DOUBLE_EQ(Value(smDutyCycle, p), 50);
  EXPECT_DOUBLE_EQ(Value(smDutyCycle, p) + Value(smDutyCycleInverted, p), 100);
  EXPECT_DOUBLE_EQ(Value(smPulseCount, p), 3);
  EXPECT_DOUBLE_EQ(Value(smPulseCountNegative, p), 3);
  EXPECT_DOUBLE_EQ(Value(smEdgeCountRising, p), 4);
  EXPECT_DOUBLE_EQ(Value(smEdgeCountFalling, p), 3);
  EXPECT_DOUBLE_EQ(Value(smPulseWidthPositive, p), 0.005);
  EXPECT_DOUBLE_EQ(Value(smPulseWidthNegative, p), 0.005);
  EXPECT_DOUBLE_EQ(Value(smCrest, p), 1 / std::sqrt(0.5));

  // A duty cycle of 30 %: three samples high in ten.
  const TMeasurementPartials q = Measure(Repeat({0, 0, 0, 0, 0, 0, 0, 1, 1, 1}, 5), kAll);
  EXPECT_DOUBLE_EQ(Value(smDutyCycle, q), 30);
  EXPECT_DOUBLE_EQ(Value(smFrequency, q), 100);
}

TEST(StandardMeasurements, TheCrossingSearchLooksBackBeforeTheRange) {
  // The range starts at sample 2, inside the hysteresis band; the history shows the signal
  // came from low, so the rise at sample 4 is the first crossing and counts as an edge.
  const std::vector<double> v{0, 0, 0.45, 0.45, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
  const TMeasurementPartials p = Measure(v, kAll, 2);
  EXPECT_DOUBLE_EQ(Value(smEdgeCountRising, p), 2);
  EXPECT_DOUBLE_EQ(Value(smEdgeCountFalling, p), 2);
  EXPECT_DOUBLE_EQ(Value(smPulseCount, p), 2);
  EXPECT_DOUBLE_EQ(Value(smPulseCountNegative, p), 1);
  EXPECT_DOUBLE_EQ(Value(smFrequency, p), 1000.0 / 8);
  // Without a low history the start is the first sample outside the band: the high one.
  std::vector<double> noHistory = v;
  noHistory[0] = noHistory[1] = 0.45;
  const TMeasurementPartials q = Measure(noHistory, kAll, 2);
  EXPECT_DOUBLE_EQ(Value(smEdgeCountRising, q), 1);
  EXPECT_DOUBLE_EQ(Value(smPulseCount, q), 1);
}

// One whole period between the cursors has its frequency, duty cycle and pulse widths, wherever
// the period starts: the crossing it is counted from may lie before the left cursor. Less than a
// period has none.
TEST(StandardMeasurements, AWholePeriodBetweenTheCursorsHasItsPeriodValues) {
  // 100 samples per period at 1 kHz: 10 Hz; three periods; the square is high 30 % of each.
  std::vector<double> sine(300), square(300);
  for (size_t i = 0; i < sine.size(); ++i) {
    sine[i] = 1 + 2 * std::sin(2 * M_PI * double(i) / 100);
    square[i] = i % 100 < 30 ? 3 : -1;
  }
  struct Case {
    const std::vector<double>* v;
    int64_t lo, hi;
    double frequency, duty;  // NaN: none
  };
  const double none = kNoValue;
  const Case cases[] = {
      {&sine, 52, 152, 10, 50},
      {&sine, 60, 160, 10, 50},
      {&sine, 97, 197, 10, 50},
      {&sine, 125, 225, 10, 50},
      {&sine, 10, 260, 10, 50},
      {&square, 40, 140, 10, 30},
      {&square, 105, 205, 10, 30},
      {&square, 129, 229, 10, 30},
      {&square, 115, 215, 10, 30},
      {&square, 10, 260, 10, 30},
      {&sine, 10, 60, none, none},
      {&sine, 60, 140, none, none},
      {&square, 0, 80, none, none},
      // Before the first half period the record holds no crossing to count from.
      {&sine, 2, 102, none, none},
      {&square, 5, 105, none, none},
  };
  const uint64_t mask =
      MaskOf({smFrequency, smPeriod, smDutyCycle, smDutyCycleInverted, smPulseWidthPositive, smPulseWidthNegative});
  for (const Case& c : cases) {
    const TMeasurementPartials p = Measure(*c.v, mask, c.lo, c.hi);
    const std::string what =
        std::string(c.v == &sine ? "sine " : "square ") + std::to_string(c.lo) + ".." + std::to_string(c.hi);
    if (std::isnan(c.frequency)) {
      EXPECT_TRUE(std::isnan(Value(smFrequency, p))) << what;
      EXPECT_TRUE(std::isnan(Value(smDutyCycle, p))) << what;
      continue;
    }
    EXPECT_NEAR(Value(smFrequency, p), c.frequency, 0.05) << what;
    EXPECT_NEAR(Value(smPeriod, p), 1 / c.frequency, 0.0005) << what;
    // A sample either side of each crossing.
    const double sampleInPercent = 100 * c.frequency / 1000;
    EXPECT_NEAR(Value(smDutyCycle, p), c.duty, 2 * sampleInPercent) << what;
    EXPECT_NEAR(Value(smDutyCycleInverted, p), 100 - c.duty, 2 * sampleInPercent) << what;
    EXPECT_NEAR(Value(smPulseWidthPositive, p), c.duty / 100 / c.frequency, 0.002) << what;
    EXPECT_NEAR(Value(smPulseWidthNegative, p), (100 - c.duty) / 100 / c.frequency, 0.002) << what;
  }
}

TEST(StandardMeasurements, ConstantSignals) {
  for (const double level : {2.0, -2.0, 0.0}) {
    const TMeasurementPartials p = Measure({level, level, level, level}, kAll);
    EXPECT_EQ(Value(smPeriodCount, p), 0) << level;
    EXPECT_EQ(Value(smPulseCount, p), 0) << level;
    EXPECT_EQ(Value(smPulseCountNegative, p), 0) << level;
    for (const TStdMeasurement m : {smFrequency, smDutyCycle, smPulseWidthPositive, smEdgeCountRising,
                                    smEdgeCountFalling, smRiseTime, smFallTime, smSlewRate})
      EXPECT_TRUE(std::isnan(Value(m, p))) << level << " " << int(m);
    // Crest factor 1, also for a signal without power.
    EXPECT_EQ(Value(smCrest, p), 1) << level;
  }
}

TEST(StandardMeasurements, RiseFallAndSlewRate) {
  // The first attempt falls back below 10 % at sample 3; the next one rises from 4 to 5.
  const TMeasurementPartials rise = Measure({0, 0, 0.5, 0, 0.5, 1, 1}, kAll, 0, -1, 100);
  EXPECT_DOUBLE_EQ(Value(smRiseTime, rise), 0.01);
  EXPECT_EQ(rise.RiseStart, 4);
  EXPECT_TRUE(std::isnan(Value(smFallTime, rise)));
  EXPECT_DOUBLE_EQ(Value(smSlewRate, rise), 0.8 / 0.01);
  // Falling first: a negative slew rate from the fall.
  const TMeasurementPartials fall = Measure({1, 1, 0.5, 0.2, 0, 0, 0.5, 1}, kAll, 0, -1, 100);
  EXPECT_DOUBLE_EQ(Value(smFallTime, fall), 0.02);
  EXPECT_DOUBLE_EQ(Value(smRiseTime, fall), 0.01);
  EXPECT_DOUBLE_EQ(Value(smSlewRate, fall), -0.8 / 0.02);
}

TEST(StandardMeasurements, PowerAndDBmOfVolts) {
  TSampleRange range{0, 3, 0, 3, 0, 0};
  TMeasurementContext c;
  c.mask = kAll;
  c.voltUnit = true;
  TMeasurementPartials p;
  const std::vector<double> ones{1, -1, 1, -1};
  ComputeStatistics(ones.data(), 4, range, c, 0, 0, p);
  EXPECT_DOUBLE_EQ(p.Power, 1.0 / 600);
  EXPECT_DOUBLE_EQ(p.DBm, 10 * std::log10(1000.0 / 600));
  TMeasurementPartials zero;
  const std::vector<double> zeros(4, 0.0);
  ComputeStatistics(zeros.data(), 4, range, c, 0, 0, zero);
  EXPECT_EQ(zero.DBm, -500);
  c.voltUnit = false;
  TMeasurementPartials amps;
  ComputeStatistics(ones.data(), 4, range, c, 0, 0, amps);
  EXPECT_TRUE(std::isnan(amps.Power));
  EXPECT_TRUE(std::isnan(amps.DBm));
}

// THD of a spectrum of bins 1 Hz wide starting at startVal.
double THD(const double* v, int64_t n, double startVal, bool decibel) {
  TMeasurementPartials p;
  MeasureExtremes(v, 0, n - 1, p);
  MeasureTHD(v, 0, n - 1, startVal, 1, decibel, p);
  return p.THD;
}

TEST(StandardMeasurements, THDOfASyntheticSpectrum) {
  std::vector<double> linear(40, 0.0);
  linear[10] = 1;
  linear[20] = 0.1;
  linear[30] = 0.05;
  const double expected = 100 * std::sqrt(0.1 * 0.1 + 0.05 * 0.05);
  EXPECT_NEAR(THD(linear.data(), 40, 0, false), expected, 1e-9);
  std::vector<double> decibels(40, -200.0);
  for (const int i : {10, 20, 30}) decibels[size_t(i)] = 20 * std::log10(linear[size_t(i)]);
  EXPECT_NEAR(THD(decibels.data(), 40, 0, true), expected, 1e-6);
}

TEST(StandardMeasurements, THDOfALargestFirstBinSearchesFromTheFourthBin) {
  // The DC bin is the largest; the fundamental is the largest from bin 3, bin 3 itself included.
  const std::vector<double> v{10, 0, 0, 1, 0, 0, 0.5, 0};
  EXPECT_NEAR(THD(v.data(), 8, 0, false), 50, 1e-9);
}

TEST(StandardMeasurements, THDOfAZeroFundamentalIsHuge) {
  const std::vector<double> v{-5, -5, -5, -5, 0, -5, -5, -5, -1, -5};
  EXPECT_EQ(THD(v.data(), int64_t(v.size()), 0, false), 1e50);
}

TEST(StandardMeasurements, THDSkipsHarmonicsBeforeTheFirstBin) {
  // A spectrum from -50 Hz whose fundamental lies at -40 Hz: every harmonic lies before the
  // first bin. The memory before the spectrum holds a large value that must not be read.
  std::vector<double> memory(100, 7.0);
  std::vector<double> spectrum(20, 0.0);
  spectrum[10] = 1;
  memory.insert(memory.end(), spectrum.begin(), spectrum.end());
  EXPECT_EQ(THD(memory.data() + 100, 20, -50, false), 0);
}

TEST(StandardMeasurementRange, WholeRecordAndItsParts) {
  struct Case {
    TDomain tableDomain;
    TMeasurementDataRange part;
    int64_t pre;
    bool found;
    int64_t lo, hi;
  };
  const Case cases[] = {
      {dmTime, mdrPostSamplesOnly, 2, true, 2, 9},     {dmTime, mdrPreSamplesOnly, 2, true, 0, 1},
      {dmTime, mdrAllSamples, 2, true, 0, 9},          {dmTime, mdrPreSamplesOnly, 0, false, 0, 0},
      {dmFrequency, mdrPreSamplesOnly, 2, true, 0, 9}, {dmTime, mdrPostSamplesOnly, 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    TSampleRangeRequest q;
    q.n = 10;
    q.preSamples = c.pre;
    q.tableDomain = c.tableDomain;
    q.dataRange = c.part;
    const auto r = FindSampleRange(q);
    ASSERT_EQ(r.has_value(), c.found) << int(c.part) << " " << c.pre;
    if (!r) continue;
    EXPECT_EQ(r->lo, c.lo);
    EXPECT_EQ(r->hi, c.hi);
  }
}

TEST(StandardMeasurementRange, BetweenTheCursors) {
  struct Case {
    double minVal, maxVal;
    bool found;
    int64_t lo, hi;
    double fLo, fHi;
  };
  // Ten samples at 10 Hz from 0 s: the data spans 0..1 s.
  const Case cases[] = {
      {0.25, 0.55, true, 2, 5, 2.5, 5.5}, {-1, 0.55, true, 0, 5, 0, 5.5}, {0.25, 2, true, 2, 9, 2.5, 10},
      {-1, -0.5, false, 0, 0, 0, 0},      {1.5, 2, false, 0, 0, 0, 0},    {0.5, 0.5, true, 5, 5, 5, 5},
  };
  for (const Case& c : cases) {
    TSampleRangeRequest q;
    q.n = 10;
    q.useSubRange = true;
    q.minVal = c.minVal;
    q.maxVal = c.maxVal;
    q.sampleFrequency = 10;
    const auto r = FindSampleRange(q);
    ASSERT_EQ(r.has_value(), c.found) << c.minVal << " " << c.maxVal;
    if (!r) continue;
    EXPECT_EQ(r->lo, c.lo) << c.minVal;
    EXPECT_EQ(r->hi, c.hi) << c.maxVal;
    EXPECT_NEAR(r->fLo, c.fLo, 1e-12);
    EXPECT_NEAR(r->fHi, c.fHi, 1e-12);
  }
  // No sample frequency (or bin density for spectra): nothing to place the cursors on.
  TSampleRangeRequest q;
  q.n = 10;
  q.useSubRange = true;
  q.maxVal = 1;
  EXPECT_FALSE(FindSampleRange(q));
  q.sourceDomain = dmFrequency;
  q.sampleFrequency = 10;
  EXPECT_FALSE(FindSampleRange(q));
}

TEST(StandardMeasurementRange, IndicesOfLongRecordsAreNotCutTo32Bits) {
  TSampleRangeRequest q;
  q.n = 3'000'000'000;
  q.useSubRange = true;
  q.sampleFrequency = 1;
  q.minVal = 2.5e9;
  q.maxVal = 2.9e9;
  const auto r = FindSampleRange(q);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->lo, 2'500'000'000);
  EXPECT_EQ(r->hi, 2'900'000'000);
}

TEST(StandardMeasurements, CursorValues) {
  const std::vector<double> v{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const auto cursorValues = [&](double minVal, double maxVal, bool interpolate) {
    TSampleRangeRequest q;
    q.n = 10;
    q.useSubRange = true;
    q.minVal = minVal;
    q.maxVal = maxVal;
    q.sampleFrequency = 10;
    TMeasurementPartials p;
    const auto r = FindSampleRange(q);
    if (!r) return p;
    TMeasurementContext c;
    c.mask = MaskOf({smLeft, smRight});
    c.interpolate = interpolate;
    ComputeStatistics(v.data(), 10, *r, c, minVal, maxVal, p);
    return p;
  };
  TMeasurementPartials p = cursorValues(0.25, 0.55, false);
  EXPECT_EQ(p.Left, 2);
  EXPECT_EQ(p.Right, 5);
  p = cursorValues(0.25, 0.55, true);
  EXPECT_DOUBLE_EQ(p.Left, 2.5);
  EXPECT_DOUBLE_EQ(p.Right, 5.5);
  EXPECT_DOUBLE_EQ(StdMeasurementValue(smSlope, p, true, 0.25, 0.55), 3 / 0.3);
  EXPECT_TRUE(std::isnan(StdMeasurementValue(smSlope, p, false, 0.25, 0.55)));
  EXPECT_TRUE(std::isnan(StdMeasurementValue(smSlope, p, true, 0.5, 0.5)));
  // Left cursor before the data; right cursor past the last sample while interpolating.
  p = cursorValues(-0.5, 0.95, true);
  EXPECT_TRUE(std::isnan(p.Left));
  EXPECT_TRUE(std::isnan(p.Right));
  EXPECT_TRUE(std::isnan(StdMeasurementValue(smRightMinLeft, p, true, -0.5, 0.95)));
}

}  // namespace
