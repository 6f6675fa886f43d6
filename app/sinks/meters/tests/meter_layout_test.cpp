#include <gtest/gtest.h>

#include "sinks/meters/meter_layout.h"

namespace {

struct LayoutCase {
  const char* name;
  int32_t width, available;
  std::vector<QSize> minSizes;
  std::vector<int32_t> heights;
};

TEST(MeterLayoutTest, ColumnHeightsKeepShapesAndShareTheRest) {
  const LayoutCase cases[] = {
      // Natural heights 100 and 50 fit in 300: each keeps its shape, the rest stays empty.
      {"tall column", 200, 300, {{100, 50}, {200, 50}}, {100, 50}},
      // 150 natural in 120: f = 120 / 100 = 1.2 gives 60 and 60; the second is capped at 50
      // and its 10 go to the first.
      {"short column", 200, 120, {{100, 50}, {200, 50}}, {70, 50}},
      // Equal shapes share in proportion to their minimum heights.
      {"proportional", 100, 90, {{100, 40}, {100, 80}}, {30, 60}},
      {"no displays", 100, 90, {}, {}},
      {"zero widths", 100, 90, {{0, 40}}, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LayoutColumnHeights(c.width, c.available, c.minSizes), c.heights);
  }
}

}  // namespace
