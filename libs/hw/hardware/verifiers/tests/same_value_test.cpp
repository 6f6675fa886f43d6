/*
 * Checks that isSameValue treats two doubles as equal when they differ by no more than rounding.
 */
#include "hardware/verifiers/same_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvex::hw {
namespace {

TEST(IsSameValue, ComparesWithinOneUlpOfRelativeTolerance) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a;
    double b;
    bool same;
  };
  // Equal infinities need a rule of their own, since their difference is NaN. Close to zero an
  // absolute tolerance applies, so 1e-13 and -1e-13 match although their signs differ. Near 1,
  // 2^-52 is accepted and 2^-50 is not.
  const Case cases[] = {
      {nan, nan, false},
      {nan, 1, false},
      {inf, inf, true},
      {inf, -inf, false},
      {5, inf, false},
      {-inf, -inf, true},
      {1e-13, -1e-13, true},
      {1e-13, 1e-9, false},
      {1.0, 1.0 + std::ldexp(1.0, -52), true},
      {1.0, 1.0 + std::ldexp(1.0, -50), false},
      {-1, -1, true},
      {0, 0, true},
      {40e6, 40e6 * (1 + 1e-15), false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSameValue(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace korvex::hw
