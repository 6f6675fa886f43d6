#include "coregui/routines/natural_compare.h"

#include <gtest/gtest.h>

#include "core/resources/quick_sort_routines.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(NaturalCompare, OrdersNumbersByValue) {
  const struct {
    const char *a, *b;
    int ascending, descending;
  } cases[] = {
      {"Meas_2k.kxs", "Meas_10k.kxs", -1, 1},
      {"Test 9", "Test 10", -1, 1},
      {"abc", "abd", -1, -1},
      {"x_10", "x_10", 0, 0},
      {"2u", "1m", -1, 1},          // 0.000002 below 0.001
      {"1000", "1k", 0, 0},         // equal values, equal rests
      {"5kA", "5kB", -1, -1},       // equal values: the rest decides, whatever the numeric order
      {"a_2", "a_2_b", -1, -1},     // the shorter name ends first
      {"v2.txt", "v10.txt", 1, 1},  // "v2" does not begin with a number
      {"007", "7", 0, 0},           // leading zeros count for nothing
      {"Set 100000000000000000", "Set 1000000000000000000", -1, 1},  // 18 digits against 19
      {"0000000000000000001", "2", -1, 1},                           // 19 digits by the evaluator
  };
  for (const auto& c : cases) {
    const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
    EXPECT_EQ(Sign(NaturalCompare(a, b, false)), c.ascending) << c.a << " " << c.b;
    EXPECT_EQ(Sign(NaturalCompare(a, b, true)), c.descending) << c.a << " " << c.b;
    EXPECT_EQ(Sign(NaturalCompare(b, a, false)), -c.ascending) << c.a << " " << c.b;
  }
}

TEST(NaturalCompare, SortsThroughTheSortCallbacks) {
  QStringList names{"Run_10k", "Run_2k", "Run_1M", "Run_500"};
  SortWideStrings(names, NaturalCompareAscending);
  EXPECT_EQ(names, (QStringList{"Run_500", "Run_2k", "Run_10k", "Run_1M"}));
  SortWideStrings(names, NaturalCompareDescending);
  EXPECT_EQ(names, (QStringList{"Run_1M", "Run_10k", "Run_2k", "Run_500"}));
}

}  // namespace
