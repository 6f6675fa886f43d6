#include "buselements/datagrid/chunked_vector.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Chunks of four elements, so that a few elements cross their boundaries.
using TSmallChunks = TChunkedVector<int, 2>;

TEST(ChunkedVector, DroppingTheFrontKeepsTheRestInOrderAndFreesEmptiedChunks) {
  struct Step {
    int append, drop;
  };
  const Step steps[] = {{3, 1}, {1, 2}, {6, 0}, {0, 3}, {5, 4}, {0, 5}, {2, 0}, {9, 9}, {4, 1}};
  TSmallChunks chunked;
  std::deque<int> expected;
  int next = 0;
  for (const Step& step : steps) {
    for (int i = 0; i < step.append; ++i) {
      chunked.push_back(next);
      expected.push_back(next++);
    }
    chunked.drop_front(size_t(step.drop));
    expected.erase(expected.begin(), expected.begin() + step.drop);
    ASSERT_EQ(chunked.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(chunked[i], expected[i]) << i;
    // Only the chunks that still hold an element, and at most the one it fills next, stay.
    EXPECT_LE(chunked.capacity(), (expected.size() + 2 * TSmallChunks::kChunkSize - 1) / TSmallChunks::kChunkSize *
                                      TSmallChunks::kChunkSize);
  }
  chunked.truncate(0);
  EXPECT_TRUE(chunked.empty());
  EXPECT_EQ(chunked.capacity(), 0u);
}

}  // namespace
