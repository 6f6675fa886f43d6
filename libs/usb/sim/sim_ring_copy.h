// SPDX-License-Identifier: GPL-3.0-or-later
// Copies between a ring of bytes and a flat buffer, one contiguous run at a
// time: the simulated memories wrap at their end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace korvex::usb::sim {

// Calls run(ring index, buffer offset, count) for each run of length bytes
// from ring index first on; the ring must not be empty unless length is 0.
template <typename Run>
void forEachRingRun(size_t ringSize, uint64_t first, size_t length, Run run) {
  if (length == 0) return;
  size_t at = static_cast<size_t>(first % ringSize);
  for (size_t done = 0; done < length; at = 0) {
    const size_t count = std::min(length - done, ringSize - at);
    run(at, done, count);
    done += count;
  }
}

inline void copyFromRing(const std::vector<uint8_t>& ring, uint64_t first, uint8_t* out, size_t length) {
  forEachRingRun(ring.size(), first, length,
                 [&](size_t at, size_t offset, size_t count) { std::memcpy(out + offset, ring.data() + at, count); });
}

inline void copyIntoRing(std::vector<uint8_t>& ring, uint64_t first, const uint8_t* in, size_t length) {
  forEachRingRun(ring.size(), first, length,
                 [&](size_t at, size_t offset, size_t count) { std::memcpy(ring.data() + at, in + offset, count); });
}

}  // namespace korvex::usb::sim
