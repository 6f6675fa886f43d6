// SPDX-License-Identifier: GPL-3.0-or-later
// Calls of the u8/u16/f32 trigger kernels on literal blocks, with the state
// released at the end of each check.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "libkorvex-m.h"

namespace korvex_m_test {

// Owns a trigger state for one check.
struct TriggerState {
  void* state = nullptr;
  ~TriggerState() { korvex_m_state_free(&state); }
  void** address() { return &state; }
};

// One call from start; returns the position (count when nothing fired).
template <class T>
using BlockCall = std::function<int32_t(const T*, uint64_t, uint64_t*, void**)>;

template <class T>
uint64_t call_block(const BlockCall<T>& call, const std::vector<T>& block, void** state, uint64_t start = 0) {
  uint64_t pos = start;
  EXPECT_EQ(call(block.data(), block.size(), &pos, state), 0);
  return pos;
}

// Every hit in one block, calling again from each hit.
template <class T>
std::vector<uint64_t> all_hits(const BlockCall<T>& call, const std::vector<T>& block, void** state) {
  std::vector<uint64_t> hits;
  uint64_t pos = 0;
  while (hits.size() <= block.size()) {
    EXPECT_EQ(call(block.data(), block.size(), &pos, state), 0);
    if (pos >= block.size()) break;
    hits.push_back(pos);
  }
  return hits;
}

}  // namespace korvex_m_test
