#include "objectmodel/routines/value_stepping.h"

#include "objectmodel/values/math_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct StepCase {
  double x;
  bool up;
  double min, max;
  double expected;
};

const StepCase kStep125Cases[] = {
    {2, true, -DBL_MAX, DBL_MAX, 5},
    {5, true, -DBL_MAX, DBL_MAX, 10},
    {1, false, -DBL_MAX, DBL_MAX, 0.5},
    {-2, true, -DBL_MAX, DBL_MAX, -1},
    {2, true, -DBL_MAX, 4, 2},
    {2, false, 1.5, DBL_MAX, 2},
    {0.2, false, -DBL_MAX, DBL_MAX, 1 * double(0.1f)},
    {0.3, false, -DBL_MAX, DBL_MAX, 2 * double(0.1f)},  // the decade is single precision
    {3, false, -DBL_MAX, DBL_MAX, 2},
    {7, true, -DBL_MAX, DBL_MAX, 10},
    {7, false, -DBL_MAX, DBL_MAX, 5},
    {4.96, true, -DBL_MAX, DBL_MAX, 10},  // the mantissa rounds to 5.0
    {1000, true, -DBL_MAX, DBL_MAX, 2000},
    {2e-9, false, -DBL_MAX, DBL_MAX, 1 * double(1e-9f)},
    {50, true, 0, 30, 20},  // limited first, then kept below the limit
    {0, true, -DBL_MAX, DBL_MAX, 0},
};

TEST(ValueStepping, StepsAlongThe125Series) {
  for (const auto& c : kStep125Cases)
    EXPECT_DOUBLE_EQ(Step125(c.x, c.up, c.min, c.max), c.expected) << c.x << (c.up ? " up" : " down");
}

TEST(ValueStepping, Values125RunFromLowRoundedUpToHigh) {
  const struct {
    double low, high;
    std::vector<double> values;
  } cases[] = {{1e-4, 1e-3, {1e-4, 2e-4, 5e-4, 1e-3}},
               {3, 25, {5, 10, 20}},
               {0.15, 0.2, {0.2}},
               {6, 5, {}},
               {0, 10, {}},
               {-1, 10, {}},
               {std::nan(""), 10, {}}};
  for (const auto& c : cases) {
    const std::vector<double> values = Values125(c.low, c.high);
    ASSERT_EQ(values.size(), c.values.size()) << c.low << ".." << c.high;
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.values[i], c.values[i] * 1e-6) << c.low;
  }
}

TEST(ValueStepping, StepsAlongACallersSeries) {
  const TSeriesTable table = {0.75, 1, 1.5, 2.2, 3.3, 4.7, 6.8, 10};
  EXPECT_DOUBLE_EQ(StepSeries(1, true, table), 1.5);
  EXPECT_DOUBLE_EQ(StepSeries(2.2, true, table), 3.3);
  EXPECT_DOUBLE_EQ(StepSeries(2.2, false, table), 1.5);
  EXPECT_DOUBLE_EQ(StepSeries(6.8, true, table), 10);
  EXPECT_DOUBLE_EQ(StepSeries(8, true, table), 10);
  EXPECT_DOUBLE_EQ(StepSeries(1, false, table), 0.75);
  EXPECT_DOUBLE_EQ(RoundToSeries(2.5, table), 2.2);
  EXPECT_DOUBLE_EQ(RoundToSeries(3, table), 3.3);
  EXPECT_DOUBLE_EQ(RoundToSeries(9, table), 10);
}

TEST(ValueStepping, RoundsToTheNearest125Value) {
  const struct {
    double x, expected;
  } cases[] = {{3.4, 2}, {3.6, 5}, {3.5, 5}, {8, 10}, {0, 0}, {-3.4, -2}, {1, 1}, {1400, 1000}, {0.07, 0.05}};
  for (const auto& c : cases) EXPECT_NEAR(RoundTo125(c.x), c.expected, std::abs(c.expected) * 1e-7) << c.x;
  EXPECT_DOUBLE_EQ(RoundTo125(8, 0, 9), 5);       // 10 is above the limit
  EXPECT_DOUBLE_EQ(RoundTo125(1.2, 1.1, 10), 2);  // 1 is below the limit
}

TEST(ValueStepping, WidensToNiceLimits) {
  EXPECT_DOUBLE_EQ(Ceil125(2), 2);
  EXPECT_DOUBLE_EQ(Ceil125(2.04), 5);
  EXPECT_DOUBLE_EQ(Ceil125(-3), -5);
  double lo = 0, hi = 0;
  Range125(-3, 7, lo, hi);
  EXPECT_EQ(lo, -10);
  EXPECT_EQ(hi, 10);
  Range125(1, 7, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 10);
  Range125(-7, -1, lo, hi);
  EXPECT_EQ(lo, -10);
  EXPECT_EQ(hi, 0);
  EXPECT_EQ(Series125Between(1, 20), (QList<double>{1, 2, 5, 10, 20}));
  EXPECT_TRUE(Series125Between(0, 20).isEmpty());
  EXPECT_EQ(Series125Between(3, 20), (QList<double>{2, 5, 10, 20}));  // from A rounded onto the series
  EXPECT_EQ(Series125Between(3, 2), (QList<double>{2}));
  EXPECT_TRUE(Series125Between(30, 10).isEmpty());

  double min = 0, max = 1;
  NiceRange(min, max);
  EXPECT_NEAR(min, -0.15, 1e-12);
  EXPECT_NEAR(max, 1.05, 1e-12);
  min = 1e9;
  max = 1e9 + 1;  // far from zero: the eighths do not fit a 32-bit count
  NiceRange(min, max);
  EXPECT_LE(min, 1e9);
  EXPECT_GE(max, 1e9 + 1);
  EXPECT_LE(max - min, 1.6);
  min = 3;
  max = 3;
  NiceRange(min, max);  // an empty range stays as it is
  EXPECT_EQ(min, 3);
  EXPECT_EQ(max, 3);
}

TEST(ValueStepping, StepsIntegersPowersOfTwoAndMultiples) {
  EXPECT_EQ(StepInteger(1024, true), 2048);
  EXPECT_EQ(StepInteger(1024, false), 512);
  EXPECT_EQ(StepInteger(2, true), 5);
  EXPECT_EQ(StepInteger(1, false), 0);
  EXPECT_EQ(StepInteger(1000, true), 2000);
  EXPECT_EQ(StepInteger(0, true), 0);

  const struct {
    uint64_t value;
    bool up;
    uint64_t expected;
  } powers[] = {{5, true, 8},
                {5, false, 4},
                {4, false, 2},
                {1, false, 0},
                {0, true, 1},
                {0, false, 0},
                {uint64_t(1) << 63, true, uint64_t(1) << 63},
                {(uint64_t(1) << 63) + 1, false, uint64_t(1) << 63}};
  for (const auto& c : powers) EXPECT_EQ(StepPowerOfTwo(c.value, c.up), c.expected) << c.value;

  const struct {
    int64_t value, step;
    bool up;
    int64_t tolerance, expected;
  } multiples[] = {{10, 5, true, 0, 15},   {10, 5, false, 0, 5}, {11, 5, false, 1, 5},  {-7, 5, true, 0, -5},
                   {-7, 5, false, 0, -10}, {14, 5, true, 1, 20}, {12, 5, false, 0, 10}, {-9, 5, true, 1, -5}};
  for (const auto& c : multiples)
    EXPECT_EQ(StepToMultiple(c.value, c.step, c.up, c.tolerance), c.expected) << c.value << " " << c.up;
  EXPECT_THROW(StepToMultiple(int64_t(1), int64_t(0), true, int64_t(0)), EDivByZero);

  EXPECT_DOUBLE_EQ(StepToMultiple(1.0, 0.5, true, 0.0), 1.5);
  EXPECT_DOUBLE_EQ(StepToMultiple(1.0, 0.5, false, 0.0), 0.5);
  EXPECT_DOUBLE_EQ(StepToMultiple(1.04, 0.5, false, 0.05), 0.5);
  EXPECT_DOUBLE_EQ(StepToMultiple(3e10, 1.0, true, 0.0), 3e10 + 1);
  EXPECT_THROW(StepToMultiple(1.0, 0.0, true, 0.0), EZeroDivide);
}

}  // namespace
