// SPDX-License-Identifier: GPL-3.0-or-later
// Every trigger kind finds the same positions as the scalar reference, on
// every processor level, whether the signal comes in one buffer or split into
// blocks at random points, and also for a caller that takes only the first
// hit of each block.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "processor_levels.h"
#include "trigger_cases.h"

namespace {

using namespace korvex_m_test;

template <class T>
class TriggerSplit : public MathLibrary {};

using SampleTypes = testing::Types<uint8_t, uint16_t, int16_t, float, double>;
TYPED_TEST_SUITE(TriggerSplit, SampleTypes);

TYPED_TEST(TriggerSplit, BlocksFindWhatOneBufferFinds) {
  using T = TypeParam;
  std::map<std::string, size_t> hits_per_kind;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed * 7919 + sizeof(T));
    const std::vector<T> signal = random_signal<T>(rng, 4000);
    const std::vector<uint64_t> whole{0};
    const std::vector<uint64_t> split = random_split(rng, signal.size());
    for (const TriggerCase<T>& c : trigger_cases<T>(rng)) {
      SCOPED_TRACE(c.name + ", seed " + std::to_string(seed));
      auto reference = c.reference();
      const std::vector<uint64_t> expected_whole = reference_hits(*reference, signal, whole, c.resume_after_hit);
      reference = c.reference();
      const std::vector<uint64_t> expected_split = reference_hits(*reference, signal, split, c.resume_after_hit);
      if (c.split_invariant) {
        EXPECT_EQ(expected_split, expected_whole);
      }
      reference = c.reference();
      const std::vector<uint64_t> expected_first_per_block =
          reference_hits(*reference, signal, split, c.resume_after_hit, AfterHit::NextBlock);
      for_each_level([&](Level) {
        EXPECT_EQ(kernel_hits(c, signal, whole), expected_whole);
        EXPECT_EQ(kernel_hits(c, signal, split), expected_split);
        EXPECT_EQ(kernel_hits(c, signal, split, AfterHit::NextBlock), expected_first_per_block);
      });
      hits_per_kind[c.name.substr(0, c.name.find(" condition"))] += expected_whole.size();
    }
  }
  // The signals must exercise every kind, or the comparison proves little.
  for (const auto& [kind, hits] : hits_per_kind) EXPECT_GT(hits, 10u) << kind;
}

}  // namespace
