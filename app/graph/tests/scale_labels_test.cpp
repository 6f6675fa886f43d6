/*
 * Checks the functions that choose label positions and number formats, with no widget involved.
 * Positions are fractions of the visible axis, from 0 at its start to 1 at its end. The
 * logarithmic tests build the divisions and the function that turns a position into a value
 * separately, and both must be given the same window start or the labels stand for other values.
 */
#include "graph/scale_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QList<double> Tenths() { return {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}; }

void ExpectPositions(const QList<double>& actual, const QList<double>& expected) {
  // A size mismatch leaves this helper before the loop can index past the end; the calling test
  // itself goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (qsizetype i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << i;
}

TEST(LinearLabelPositions, KeepLabelsMoreThanOneSpacingApart) {
  struct Case {
    QList<double> grid;
    double b, c, s;
    bool scaleGrid;
    QList<double> expected;
  };
  // In the first case 0.1 is nearer to 0 than 0.15 and is skipped, 0.2 is taken, 0.3 is skipped,
  // and so on up to 0.8. In the third no label stands at 0, so 0.1 itself is taken and the
  // sequence becomes 0.1, 0.3, 0.5.
  const Case cases[] = {
      // 0.9 lies closer than the spacing to the end label.
      {Tenths(), 0, 1, 0.15, false, {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {Tenths(), 0, 1, 0.05, false, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
      // Angle steps: no window ends, divisions up to the end.
      {Tenths(), 0, 1, 0.15, true, {0.1, 0.3, 0.5, 0.7, 0.9}},
      // The full range starts inside the window: divisions up to b are skipped.
      {Tenths(), 0.35, 1, 0.05, false, {0.35, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
      {{}, 0.2, 0.7, 0.1, false, {0.2, 0.7}},
      {{}, 0.2, 0.7, 0.1, true, {}},
  };
  for (const auto& c : cases) ExpectPositions(LinearLabelPositions(c.grid, c.b, c.c, c.s, c.scaleGrid), c.expected);
}

// Divisions of a logarithmic axis over 1..1000: 1, 2, ... 9, 10, 20, ... 1000 as fractions.
QList<double> ThreeDecades(double windowLow = 0) {
  QList<double> grid;
  // The value 20 lies at log10(20) / 3 = 0.434 of the full axis. In a window starting at 3, which
  // is 0.159, it moves to (0.434 - 0.159) / (1 - 0.159) = 0.327. Values before the window are left
  // out.
  for (double decade = 1; decade <= 100; decade *= 10)
    for (int k = 1; k <= 9; ++k)
      if (const double f = std::log10(k * decade) / 3; f >= windowLow) grid.append((f - windowLow) / (1 - windowLow));
  // The loops stop at 900; the end is added as exactly 1, free of rounding.
  grid.append(1);
  return grid;
}

std::function<double(double)> ValueOnThreeDecades(double windowLow = 0) {
  // The inverse of the mapping in ThreeDecades: on the full axis 0.5 gives 10 to the power 1.5,
  // about 31.6. The window start is captured by value because the function outlives this call.
  return [windowLow](double p) { return std::pow(10.0, 3 * (windowLow + p * (1 - windowLow))); };
}

bool HasValue(const QList<double>& labels, double value) {
  // Compares fractions, so one tolerance suits all decades. It assumes the full axis and does not
  // fit a shifted window.
  const double f = std::log10(value) / 3;
  return std::any_of(labels.begin(), labels.end(), [f](double l) { return std::fabs(l - f) < 1e-9; });
}

TEST(LogLabelPositions, AddTwoAndFiveAndThenAllAsDecadesGetLonger) {
  // A decade is a third of the axis: 7.5 spacings at s = 0.0444, 15 at s = 0.0222.
  struct Case {
    double s;
    bool twoAndFive, threeAndFour;
  };
  // A decade spans 1/3, which is 6.7 spacings of 0.05, 8.3 of 0.04 and 16.7 of 0.02. These fall
  // below, between and above the two limits.
  for (const Case c : {Case{0.05, false, false}, Case{0.04, true, false}, Case{0.02, true, true}}) {
    const QList<double> labels = LogLabelPositions(ThreeDecades(), 0, 1, c.s, ValueOnThreeDecades());
    SCOPED_TRACE(c.s);
    for (double decade : {1.0, 10.0, 100.0, 1000.0}) EXPECT_TRUE(HasValue(labels, decade)) << decade;
    EXPECT_EQ(HasValue(labels, 2), c.twoAndFive);
    EXPECT_EQ(HasValue(labels, 50), c.twoAndFive);
    EXPECT_EQ(HasValue(labels, 3), c.threeAndFour);
    EXPECT_EQ(HasValue(labels, 40), c.threeAndFour);
    for (qsizetype i = 1; i < labels.size(); ++i) EXPECT_GE(labels[i] - labels[i - 1], c.s - 1e-12) << i;
  }
}

TEST(LogLabelPositions, WindowStartingBetweenDecadesIsLabelledFirst) {
  const double low = std::log10(3.0) / 3;  // the window shows 3..1000; a decade is 0.4 of it
  const QList<double> labels = LogLabelPositions(ThreeDecades(low), 0, 1, 0.06, ValueOnThreeDecades(low));
  // A decade is 0.396 / 0.06 = 6.6 spacings here, too few for 2 and 5. That leaves the window
  // start at 3, then 10, 100 and 1000.
  ASSERT_EQ(labels.size(), 4);
  EXPECT_EQ(labels[0], 0);
  EXPECT_NEAR(ValueOnThreeDecades(low)(labels[1]), 10, 1e-9);
  EXPECT_NEAR(ValueOnThreeDecades(low)(labels[2]), 100, 1e-9);
  EXPECT_EQ(labels[3], 1);
}

TEST(AdaptNumberFormat, SwitchesBetweenFixedAndEngineering) {
  struct Step {
    double min, max;
    TTextFormat format;
    uint8_t beforeDot;
  };
  const Step steps[] = {
      {-200, 200, tfFixed, 3},         {0, 150000, tfScaledNoUnit, 3}, {0, 99, tfFixed, 2},
      {0, 0.00001, tfScaledNoUnit, 3}, {0, 0.001, tfFixed, 1},         {-0.5, 0.5, tfFixed, 0},
  };
  // Both variables are input and output and carry over from step to step, so the order of the
  // steps matters: the third has to come back from engineering to fixed format.
  TTextFormat format = tfFixed;
  uint8_t beforeDot = 3;
  for (const auto& s : steps) {
    AdaptNumberFormat(s.min, s.max, 5, format, beforeDot);
    EXPECT_EQ(format, s.format) << s.max;
    EXPECT_EQ(beforeDot, s.beforeDot) << s.max;
  }
}

TEST(AdaptNumberFormat, LeavesOtherFormatsAlone) {
  for (TTextFormat f : {tfGeneral, tfScaled, tfTime, tfDateTime, tfDegrees}) {
    TTextFormat format = f;
    uint8_t beforeDot = 3;
    // A very large range and then a small one give the function reason to switch in either
    // direction.
    AdaptNumberFormat(0, 1e9, 5, format, beforeDot);
    AdaptNumberFormat(0, 10, 5, format, beforeDot);
    EXPECT_EQ(format, f);
  }
}

TEST(AngleStepDecimals, CountsTheDecimalsOfTheStepsFraction) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The result follows the size of the fraction: 0.5 and 0.125 both give 1, while 0.05 gives 2.
  // Steps that are not finite give 0.
  const std::pair<double, int> cases[] = {{22.5, 1},  {45, 0},  {90, 0},  {7.5, 1}, {0.05, 2},
                                          {1.125, 1}, {nan, 0}, {inf, 0}, {-inf, 0}};
  for (auto [step, decimals] : cases) EXPECT_EQ(AngleStepDecimals(step), decimals) << step;
}

}  // namespace
