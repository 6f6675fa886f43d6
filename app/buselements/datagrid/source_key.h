#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Stored configurations name a source by its key. Older files hold the CRC-32/MPEG-2 of the 8
// little-endian bytes of its id; saves number the sources instead. After loading, a key stands
// where the id stood until the sink rebinds it.

#include <cstdint>
#include <utility>
#include <vector>

uint32_t SourceKey(uint64_t sourceId);

// The keys one save writes: the sink's connected sources numbered from 1 in their order, any other
// id after them in the order asked. An id is an address, different in every run: numbers make
// two saves of one desktop the same file.
class TSourceKeyNumbers {
 public:
  TSourceKeyNumbers() = default;
  explicit TSourceKeyNumbers(std::vector<uint64_t> connectedIds) : FIds(std::move(connectedIds)) {}
  uint32_t KeyOf(uint64_t sourceId);

 private:
  std::vector<uint64_t> FIds;
};
