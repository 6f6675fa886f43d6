/*
 * Feeds lists of edge positions to the bit period estimator and compares the period it returns
 * with the one expected. The edges go in first and getFrequency then measures them from a start
 * estimate, giving no value when nothing can be measured; the logs of single intervals are read
 * after that call.
 */
#include "decoders/analyzers/bit_period_estimator.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

std::optional<double> EstimatedPeriod(const std::vector<int64_t>& places, double start) {
  TPLL pll;
  bool downward = true;
  for (int64_t place : places) {
    pll.addEdge(place, downward);
    downward = !downward;
  }
  return pll.getFrequency(start);
}

struct TPeriodCase {
  const char* name;
  std::vector<int64_t> places;
  double start;
  std::optional<double> period;
};

TEST(BitPeriodEstimatorTest, FitsEachIntervalToWholeBits) {
  const int64_t far = int64_t{1} << 31;  // positions of a search longer than 2^31 samples
  const std::vector<TPeriodCase> cases = {
      {"whole bits at the start estimate", {0, 100, 300, 400, 700}, 100, 100.0},
      {"the estimate follows a slower line", {0, 104, 312}, 100, 104.0},
      {"a one-sample interval keeps the estimate", {0, 1, 105}, 100, 104.0},
      {"a glitch shorter than half a bit is skipped", {0, 100, 130, 230, 330}, 100, 100.0},
      {"an interval across 2^31", {far - 60, far + 44}, 100, 104.0},
      {"only glitches measure nothing", {0, 10, 20}, 100, std::nullopt},
      {"a single edge measures nothing", {5}, 100, std::nullopt},
      {"no start estimate", {0, 100, 200}, 0, std::nullopt},
  };
  for (const TPeriodCase& c : cases) {
    const std::optional<double> period = EstimatedPeriod(c.places, c.start);
    ASSERT_EQ(period.has_value(), c.period.has_value()) << c.name;
    if (period) {
      EXPECT_DOUBLE_EQ(*period, *c.period) << c.name;
    }
  }
}

TEST(BitPeriodEstimatorTest, LogsThePeriodOfEachMeasuredInterval) {
  TPLL pll;
  for (int64_t place : {0, 104, 312}) pll.addEdge(place, false);
  ASSERT_TRUE(pll.getFrequency(100).has_value());
  EXPECT_EQ(pll.DCOProperties().periodLog, (std::vector<double>{104, 104}));
  // The first interval of 104 is 4 samples longer than the estimate of 100, which is 0.04 of a
  // bit.
  EXPECT_DOUBLE_EQ(pll.DCOProperties().phaseDiff[0], 0.04);
}

}  // namespace
