#include <gtest/gtest.h>

#include <vector>

#include "network/stream_rings.h"

namespace korvex::hw::test {
namespace {

TEST(StreamRings, RingsFollowTheEnablesAndTheBudget) {
  // Records of 100 two-byte samples: 50 blocks want 10000 bytes.
  const StreamRings ample({true, false, true}, {2, 2, 2}, 100, 1 << 20);
  EXPECT_TRUE(ample.hasRing(0));
  EXPECT_FALSE(ample.hasRing(1));
  EXPECT_FALSE(ample.hasRing(3));
  EXPECT_EQ(ample.lastChannel(), 2);
  EXPECT_EQ(ample.ring(0)->size(), 50u);

  const StreamRings tight({true, true, true}, {2, 0, 2}, 100, 1000);
  EXPECT_EQ(tight.ring(0)->size(), 5u);
  EXPECT_FALSE(tight.hasRing(1));  // no sample size

  // A record beyond the budget, or one whose byte size would wrap.
  const StreamRings none({true, true}, {2, 8}, 1ull << 62, 1000);
  EXPECT_FALSE(none.hasRing(0));
  EXPECT_FALSE(none.hasRing(1));
}

TEST(StreamRings, AFullRingRefusesUntilABlockIsRead) {
  StreamRings rings({true}, {1}, 2, 4);  // two blocks of two bytes
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  const auto result = rings.write(0, bytes);
  EXPECT_EQ(result.blocksCompleted, 2u);
  EXPECT_TRUE(result.overflow);
  uint8_t out[2] = {};
  void* buffers[1] = {out};
  EXPECT_EQ(rings.read(buffers, 1, 0, 2), 2u);
  EXPECT_EQ(out[1], 2);
  EXPECT_FALSE(rings.write(0, std::vector<uint8_t>{7, 8}).overflow);
  EXPECT_EQ(rings.read(buffers, 1, 0, 2), 2u);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(rings.read(buffers, 1, 5, 2), 0u);  // a start past the record delivers nothing
  EXPECT_EQ(rings.read(buffers, 1, 0, 2), 0u);
}

}  // namespace
}  // namespace korvex::hw::test
