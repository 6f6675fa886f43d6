// SPDX-License-Identifier: GPL-3.0-or-later
// The 64-bit integer column and the float columns: their bounds, range ends and stores.
#include "core/objects/exception.h"
#include "objectmodel/values/math_errors.h"
#include "signal_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// This value has no exact double. The doubles next to it are 2^63, which is one too high for the
// type, and 2^63 - 1024, so the cases below test both sides of that gap.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// With both range ends 0 the column's full width is the limit and the ends come back as 0. A set
// range is rounded inwards to whole numbers and written back: 2.5..7.5 becomes 3..7, and an offset
// of -100 is stored as 3.
TEST(Int64Rows, BoundsAtFullWidth) {
  struct Case {
    double rangeMin, rangeMax, offset;
    double wantMin, wantMax;
    int64_t stored;
  };
  const Case cases[] = {
      {0, 0, 1e19, 0, 0, kMax},
      {0, 0, 0x1p63, 0, 0, kMax},
      {0, 0, -1e19, 0, 0, kMin},
      {0, 0, 0x1p63 - 1024, 0, 0, int64_t(0x1p63 - 1024)},
      {-3e9, 5e9, 1e10, -3e9, 5e9, 5000000000},
      {2.5, 7.5, -100, 3, 7, 3},
      {0, 0x1p63 - 1024, 0x1p63 - 1024, 0, 0x1p63 - 1024, int64_t(0x1p63 - 1024)},
  };
  for (const auto& c : cases) {
    TSignalArgs a;
    a.rangeMin = c.rangeMin;
    a.rangeMax = c.rangeMax;
    a.offset = c.offset;
    const auto run = RunKernel<int64_t>(vtFloat32, vtInt64, a, 3);
    EXPECT_EQ(run.samples, std::vector<int64_t>(3, c.stored)) << c.offset;
    EXPECT_EQ(run.rangeMin, c.wantMin);
    EXPECT_EQ(run.rangeMax, c.wantMax);
  }
  TSignalArgs a;
  a.rangeMax = 0x1p63;
  // An offset beyond the type saturates, but a range end of 2^63 has no integer to become and
  // raises.
  EXPECT_THROW(RunKernel<int64_t>(vtFloat32, vtInt64, a, 1), EInvalidOp);
}

TEST(Int64Rows, TriangleReachesTheTopAndFailsBeyondIt) {
  TSignalArgs a;
  a.type = sgstTriangle;
  a.amplitude = 0x1p62;
  a.frequency = 0.25;
  const int64_t q = int64_t(1) << 62;
  // Powers of two keep each step exact, so the samples at phases 0, 1/4, 1/2, 3/4 and 1 can be
  // compared for equality.
  EXPECT_EQ(RunKernel<int64_t>(vtInt16, vtInt64, a, 5).samples, (std::vector<int64_t>{0, q, 0, -q, 0}));
  a.amplitude = 0x1p63;
  std::vector<int64_t> out(3, 5);
  double lo = 0, hi = 0, phase = 0;
  // The peak at the second sample is 2^63, which does not fit and is not limited. The kernel is
  // called directly so that the buffer can be examined after the throw.
  EXPECT_THROW(SignalKernelFor(vtInt16, vtInt64)(nullptr, out.data(), 3, &lo, &hi, sgstTriangle, 0, 0.25, &phase,
                                                 0x1p63, 0, 0.5, 0),
               EInvalidOp);
  EXPECT_EQ(out, (std::vector<int64_t>{0, 5, 5}));  // the first sample stays stored
}

// Integer rows write their rounded ends back, but float rows leave the caller's doubles alone,
// even where the row itself works with a narrowed end.
TEST(FloatRows, RangeIsUsedOnlyWhenSetAndNeverWrittenBack) {
  TSignalArgs a;
  a.amplitude = 1000;
  a.frequency = 0.25;
  EXPECT_EQ(RunKernel<double>(vtInt16, vtFloat64, a, 4).samples[1], 1000);
  // 1e-50 narrows to 0 in single precision: no range there, a range in double precision.
  a.amplitude = 1;
  a.rangeMax = 1e-50;
  const auto single = RunKernel<float>(vtInt16, vtFloat32, a, 4);
  EXPECT_EQ(single.samples[1], 1.0f);
  EXPECT_EQ(single.rangeMax, 1e-50);
  const auto wide = RunKernel<double>(vtInt16, vtFloat64, a, 4);
  EXPECT_EQ(wide.samples[1], 1e-50);
  // With the range 0..1e-50 in force, the low of -1 at phase 3/4 is limited to 0.
  EXPECT_EQ(wide.samples[3], 0);
  // The single-precision end limits and fills: 0.1 as a float.
  a.rangeMax = 0.1;
  EXPECT_EQ(RunKernel<float>(vtInt16, vtFloat32, a, 4).samples[1], 0.1f);
}

// The band adds the full noise amplitude on both sides, 10 - 1 - 0.5 and 10 + 1 + 0.5, whatever
// the signal type. A band that only touches a range end, as at 8.5 or 11.5, already counts as
// outside and is filled with that end.
TEST(FloatRows, SaturationFillUsesTheRangeEnds) {
  struct Case {
    double rangeMin, rangeMax, fill;
  };
  // Offset 10, amplitude 1, noise 0.5: the band runs from 8.5 to 11.5.
  const Case cases[] = {{0, 5, 5}, {0, 8.5, 8.5}, {11.5, 20, 11.5}};
  for (const auto& c : cases) {
    // Type 9 is no signal type, yet it raises nothing here: the fill is done before the type is
    // looked at.
    for (uint8_t type : {0, 1, 2, 3, 9}) {
      TSignalArgs a;
      a.type = TSoftGeneratorSignalType(type);
      a.rangeMin = c.rangeMin;
      a.rangeMax = c.rangeMax;
      a.offset = 10;
      a.amplitude = 1;
      a.noise = 0.5;
      a.phase = 0.7;
      const auto run = RunKernel<double>(vtFloat64, vtFloat64, a, 3);
      EXPECT_EQ(run.samples, std::vector<double>(3, c.fill));
      EXPECT_EQ(run.phase, 0.7);
    }
  }
}

// At most one end applies to a sample. With the reversed range 1..-1, the value 2 becomes -1 and
// -2 becomes 1, and neither is then moved by the other end. A NaN end limits nothing, so -3 stays
// while 3 is cut to 2.
TEST(FloatRows, ClampedStoresFollowTheRangeEnds) {
  struct Case {
    double rangeMin, rangeMax, offset, amplitude, low, high;
  };
  // The sine at phases 0, 1/4, 1/2, 3/4 gives offset, +amplitude, offset, -amplitude.
  const Case cases[] = {
      {0, 9, 10, 1, 9, 9},
      {kNaN, 2, 0, 3, -3, 2},
      {1, -1, 0, 2, 1, -1},
      {-kInf, kInf, 0, 5, -5, 5},
  };
  for (const auto& c : cases) {
    TSignalArgs a;
    a.rangeMin = c.rangeMin;
    a.rangeMax = c.rangeMax;
    a.offset = c.offset;
    a.amplitude = c.amplitude;
    a.frequency = 0.25;
    const auto run = RunKernel<double>(vtFloat64, vtFloat64, a, 4);
    EXPECT_NEAR(run.samples[1], c.high, 1e-12) << c.rangeMin << ".." << c.rangeMax;
    EXPECT_NEAR(run.samples[3], c.low, 1e-12) << c.rangeMin << ".." << c.rangeMax;
  }
  TSignalArgs a;
  a.rangeMax = 1;
  // A NaN that comes in as a setting is carried through and stored, because comparisons with the
  // range ends are false for it. Only an operation that creates a NaN raises, as the next test
  // shows.
  a.amplitude = kNaN;
  for (double v : RunKernel<double>(vtFloat64, vtFloat64, a, 3).samples) EXPECT_TRUE(std::isnan(v));
}

TEST(FloatRows, InvalidOperationsWhileFormingAValueRaise) {
  // Infinity minus infinity has no value: the float rows raise rather than store NaN.
  struct Case {
    TSoftGeneratorSignalType type;
    double amplitude, noise;
  };
  // No range is set, so the error comes from forming the first sample, before any store. For the
  // sine, centring subtracts half the infinite noise and the draw adds infinity back.
  const Case cases[] = {{sgstSine, 1, kInf}, {sgstTriangle, kInf, 0}, {sgstNoise, -kInf, 0}};
  for (const auto& c : cases) {
    TSignalArgs a;
    a.type = c.type;
    a.amplitude = c.amplitude;
    a.noise = c.noise;
    std::vector<double> out(2, 7);
    double lo = 0, hi = 0, phase = 0;
    EXPECT_THROW(SignalKernelFor(vtFloat64, vtFloat64)(nullptr, out.data(), 2, &lo, &hi, c.type, 0, 0.1, &phase,
                                                       c.amplitude, 0, 0.5, c.noise),
                 EInvalidOp)
        << int(c.type);
    EXPECT_EQ(out, std::vector<double>(2, 7));
  }
  // Infinite bands at a set range: infinity minus infinity again.
  std::vector<double> out(2, 7);
  double lo = -1, hi = 1, phase = 0;
  // Offset -infinity plus amplitude +infinity is the invalid sum.
  EXPECT_THROW(SignalKernelFor(vtFloat64, vtFloat64)(nullptr, out.data(), 2, &lo, &hi, sgstSquare, 0, 0.1, &phase, kInf,
                                                     -kInf, 0.5, 0),
               EInvalidOp);
}

TEST(FloatRows, SinglePrecisionOverflowAndUnsupportedType) {
  TSignalArgs a;
  a.rangeMax = 1e39;
  a.phase = 0.5;
  std::vector<float> out(2, 7);
  double lo = 0, hi = 1e39, phase = 0.5;
  const TSignalKernel row = SignalKernelFor(vtInt32, vtFloat32);
  // The range end 1e39 is above the largest float, about 3.4e38, so narrowing it fails before a
  // sample is written or the phase moves. The double row below accepts the same end.
  EXPECT_THROW(row(nullptr, out.data(), 2, &lo, &hi, sgstSine, 0, 0.1, &phase, 1, 0, 0.5, 0), EOverflow);
  EXPECT_EQ(out, std::vector<float>(2, 7));
  EXPECT_EQ(phase, 0.5);
  EXPECT_EQ(RunKernel<double>(vtInt32, vtFloat64, a, 2).rangeMax, 1e39);
  // The largest double that still rounds to the largest float narrows without an error.
  a.rangeMax = std::nextafter(0x1.ffffffp127, 0.0);
  a.offset = 1e39;  // saturates at the upper end
  EXPECT_EQ(RunKernel<float>(vtInt32, vtFloat32, a, 1).samples[0], std::numeric_limits<float>::max());
  a.offset = 0;
  // A sample beyond single precision fails at its store.
  a.rangeMax = 0;
  a.type = sgstSquare;
  a.offset = 1e39;
  a.noise = 1;
  EXPECT_THROW(RunKernel<float>(vtInt32, vtFloat32, a, 2), EOverflow);
  // The end of 1e39 would overflow first and hide the error for the signal type.
  hi = 0;
  try {
    SignalKernelFor(vtInt32, vtFloat32)(nullptr, out.data(), 2, &lo, &hi, TSoftGeneratorSignalType(4), 0, 0, &phase, 1,
                                        0, 0.5, 0);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "WrkSignalGeneratorRaw_DoGenerate_F : Unsupported signal type.");
  }
}

}  // namespace
