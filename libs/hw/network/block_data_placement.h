// SPDX-License-Identifier: GPL-3.0-or-later
// Places a block-data reply's samples straight into the read's buffers while
// the reply arrives: the record heads stay in the message, each wanted
// record's samples, as many as the read asked for, go to its buffer, and
// whatever else the records hold stays in the message too.
#pragma once

#include <cstdint>
#include <vector>

namespace korvex::hw {

class BlockDataPlacement {
 public:
  // sampleSizes[i] is channel i's sample size in bytes (0: not read); each
  // non-null buffer holds `length` samples.
  BlockDataPlacement(void* const* buffers, std::vector<uint64_t> sampleSizes, uint32_t length);

  // The network library's placement callback, with this object as its user data.
  static uint32_t place(void* self, const void* kept, uint32_t keptSize, uint32_t remaining, void** destination);

  // Given the reply's kept bytes: the samples every wanted buffer received,
  // or 0 for a reply that ends inside its records, as a copying read gives.
  uint32_t delivered(const void* kept, uint32_t keptSize);

 private:
  enum class Stage { Start, Head, NextRecord, RecordHead, Rest, Done };
  uint32_t next(const uint8_t* kept, uint32_t keptSize, uint32_t remaining, void** destination);
  uint32_t cutShort();

  void* const* buffers_;
  const std::vector<uint64_t> sampleSizes_;
  const uint32_t length_;
  Stage stage_ = Stage::Start;
  uint32_t limit_ = 0;
  uint32_t delivered_ = 0;
  uint16_t records_ = 0;
  uint16_t record_ = 0;
  uint32_t recordHeadAt_ = 0;
  uint32_t rest_ = 0;
  bool cut_ = false;
};

}  // namespace korvex::hw
