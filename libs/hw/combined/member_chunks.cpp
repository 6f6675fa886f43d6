/*
 * Splits a number of members into contiguous chunks that cover each member once, with sizes
 * differing by at most one.
 */
#include "combined/member_chunks.h"

#include <algorithm>

namespace korvex::hw {

std::vector<MemberChunk> memberChunks(size_t members, size_t threads) {
  if (members == 0) return {};
  if (members == 1) return {{0, 1}};
  threads = std::max<size_t>(threads, 1);
  const size_t q = members / threads;
  const size_t r = members % threads;
  const size_t chunkCount = q > 0 ? threads : r;
  std::vector<MemberChunk> chunks;
  size_t first = 0;
  for (size_t i = 0; i < chunkCount; ++i) {
    // 7 members on 3 threads give q = 2 and r = 1, so counts 3, 2, 2.
    const size_t count = q + (i < r ? 1 : 0);
    chunks.push_back({first, count});
    first += count;
  }
  return chunks;
}

}  // namespace korvex::hw
