// SPDX-License-Identifier: GPL-3.0-or-later
// The merged lists of a combined instrument: sample frequency steps from the maximum (also
// below 100 Hz, where the list must still hold the maximum), common resolutions, position codes.
#include "binding/combi_merged_lists.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t Hz(double hertz) { return int64_t(hertz * 16777216.0); }

TEST(CombiMergedLists, SampleFrequenciesStepDownFromTheMaximum) {
  const std::vector<int64_t> fast = CombinedSampleFrequencies(Hz(100e6));
  ASSERT_EQ(fast.size(), 20u);
  EXPECT_EQ(std::vector<int64_t>(fast.begin(), fast.begin() + 7),
            (std::vector<int64_t>{Hz(100e6), Hz(50e6), Hz(25e6), Hz(10e6), Hz(5e6), Hz(2e6), Hz(1e6)}));
  EXPECT_EQ(fast.back(), Hz(50));
  const std::vector<int64_t> slow = CombinedSampleFrequencies(Hz(2.5e6));
  ASSERT_EQ(slow.size(), 15u);
  EXPECT_EQ(std::vector<int64_t>(slow.begin(), slow.begin() + 4),
            (std::vector<int64_t>{Hz(2.5e6), Hz(1e6), Hz(500e3), Hz(200e3)}));
  EXPECT_EQ(slow.back(), Hz(50));
  const std::vector<int64_t> fifty = CombinedSampleFrequencies(Hz(500e3));
  EXPECT_EQ(fifty.size(), 13u);
  EXPECT_EQ(fifty[4], Hz(20e3));
  EXPECT_EQ(CombinedSampleFrequencies(Hz(200e6)).size(), 21u);
}

TEST(CombiMergedLists, MaximaBelowHundredHertzStillGiveTheMaximum) {
  // The count formula gives 1 entry for 50 Hz, none for 20 Hz, a negative count for 10 Hz.
  for (double hertz : {50.0, 20.0, 10.0, 1.0, 0.25}) {
    const std::vector<int64_t> list = CombinedSampleFrequencies(Hz(hertz));
    ASSERT_EQ(list.size(), 1u) << hertz;
    EXPECT_EQ(list[0], Hz(hertz));
  }
  EXPECT_EQ(CombinedSampleFrequencies(0), std::vector<int64_t>{0});
  EXPECT_EQ(CombinedSampleFrequencies(INT64_MAX).front(), INT64_MAX) << "no overflow at the top";
}

TEST(CombiMergedLists, ResolutionsEveryMemberOffers) {
  EXPECT_EQ(CombinedResolutions({{8, 12, 14, 16}, {8, 12, 16}}), (std::vector<int64_t>{8, 12, 16}));
  EXPECT_EQ(CombinedResolutions({{16, 8}, {8, 16, 12}, {8}}), (std::vector<int64_t>{8}));
  EXPECT_TRUE(CombinedResolutions({}).empty());
}

TEST(CombiMergedLists, PositionCodes) {
  const std::vector<int64_t> list{100, 50, 25};
  const std::pair<int64_t, int64_t> cases[] = {{100, 0}, {120, -1}, {70, 1}, {50, 2}, {30, 3}, {25, 4}, {10, 5}};
  for (const auto& [value, code] : cases) EXPECT_EQ(ListPositionCode(list, value), code) << value;
  EXPECT_EQ(ListPositionCode({}, 5), -1);
}

}  // namespace
