// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest and largest raw sample that a read wrote to a channel's buffer, when the read found
// them on its way: auto ranging then does not read the whole block once more.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace korvex::hw {

struct ReadExtremes {
  const void* buffer = nullptr;
  uint64_t count = 0;
  uint16_t lowest = 0;
  uint16_t highest = 0;
};

// Notes hold from one read to the next: the device clears them before every read, so a note never
// speaks for samples that a later read wrote without one.
class ReadExtremesNotes {
 public:
  void note(uint16_t channel, const ReadExtremes& extremes);
  // The note of exactly these samples, taken away; none when the last read left none for them.
  std::optional<ReadExtremes> take(uint16_t channel, const void* buffer, uint64_t count);
  void clear();

 private:
  std::mutex mutex_;
  std::vector<std::optional<ReadExtremes>> notes_;
};

// dst[i] = src[i] >> shift over 16-bit samples (every bit gone from a shift of 16 or more) and the
// extremes of what is written. The buffers may lie at any address, the same one or apart.
ReadExtremes shiftRightNotingExtremes(const void* src, void* dst, uint64_t count, uint8_t shift);

}  // namespace korvex::hw
