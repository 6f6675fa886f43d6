/*
 * Checks StepByAlgorithm, which moves a value up or down to the next one its step algorithm
 * allows. A table covers the algorithms with exact results, while leading-digit steps are compared
 * with a tolerance. The conversion mode decides how a fraction becomes an integer for the
 * power-of-two tests.
 */
#include "ui/editrows/step_algorithms.h"

#include "objectmodel/values/math_errors.h"

#include <gtest/gtest.h>

namespace {

struct StepCase {
  int32_t algorithm;
  double value;
  bool up;
  TStepIntegerConversion conversion;
  double expected;
};

constexpr auto kCut = TStepIntegerConversion::Truncate;
constexpr auto kRound = TStepIntegerConversion::Round;

// Steps land on the grid: 20.5 goes down to 20, not 19.5. In the mixed mode 64 is a power of two
// and doubles, while 50 follows 1-2-5 to 100; 4.5 rounds to 5, so it also takes the 1-2-5 path. An
// unknown algorithm returns the value unchanged.
const StepCase kSteps[] = {
    {csaFixed, 20, true, kCut, 21},
    {csaFixed, 20.5, false, kCut, 20},
    {csaFixed, 20 + 1e-12, true, kCut, 21},
    {csaTwoPower, 5, true, kCut, 8},
    {csaTwoPower, 5, false, kCut, 4},
    {csaTwoPower, 8, false, kCut, 4},
    {csaTwoPower, 1, false, kCut, 0},
    {csaTwoPower, 0, true, kCut, 1},
    {csaTwoPower, 5.9, true, kCut, 8},     // 5
    {csaTwoPower, 7.6, true, kRound, 16},  // 8
    {csaSequence125, 2, true, kCut, 5},
    {csaSequence125, -2, true, kCut, -1},
    {csaSequence125OrTwoPower, 64, true, kCut, 128},
    {csaSequence125OrTwoPower, 50, true, kCut, 100},
    // Only the low 32 bits are tested: 2^32 + 4 counts as 4.
    {csaSequence125OrTwoPower, 4294967300.0, false, kCut, 4294967296.0},
    {csaSequence125OrTwoPower, 4.5, true, kRound, 5},
    {9, 3, true, kCut, 3},
};

TEST(StepAlgorithms, EveryAlgorithmStepsItsOwnWay) {
  for (const StepCase& c : kSteps)
    EXPECT_DOUBLE_EQ(StepByAlgorithm(c.value, c.up, c.algorithm, 1, 3, c.conversion), c.expected)
        << c.algorithm << " " << c.value << (c.up ? " up" : " down");
}

TEST(StepAlgorithms, DigitFirstStepsTheLeadingDigit) {
  EXPECT_NEAR(StepByAlgorithm(1.3, true, csaDigitFirst, 1, 1, kCut), 2, 1e-6);
  EXPECT_NEAR(StepByAlgorithm(130, true, csaDigitFirst, 1, 1, kCut), 200, 1e-6);
  EXPECT_NEAR(StepByAlgorithm(130, false, csaDigitFirst, 1, 1, kCut), 100, 1e-6);
}

TEST(StepAlgorithms, IntegersOutOfRangeRaiseInsteadOfWrapping) {
  // Neither 1e30 nor NaN has an integer equivalent, so both conversions must throw.
  EXPECT_THROW(StepByAlgorithm(1e30, true, csaTwoPower, 1, 0, kCut), EInvalidOp);
  EXPECT_THROW(StepByAlgorithm(-1e30, true, csaTwoPower, 1, 0, kRound), EInvalidOp);
  EXPECT_THROW(StepByAlgorithm(std::nan(""), true, csaSequence125OrTwoPower, 1, 0, kCut), EInvalidOp);
}

}  // namespace
