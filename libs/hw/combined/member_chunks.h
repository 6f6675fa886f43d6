// SPDX-License-Identifier: GPL-3.0-or-later
// How a per-member step is cut into contiguous chunks for worker threads.
#pragma once

#include <cstddef>
#include <vector>

namespace korvex::hw {

struct MemberChunk {
  size_t first = 0;
  size_t count = 0;
};

// With q = members / threads and r = members % threads: threads chunks when
// q > 0 (the first r one member longer), else r chunks of one member. One
// member is one chunk.
std::vector<MemberChunk> memberChunks(size_t members, size_t threads);

}  // namespace korvex::hw
