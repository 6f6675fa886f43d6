// SPDX-License-Identifier: GPL-3.0-or-later
// PD3 info blocks as the tests build them: RIFF chunk trees of both
// calibration layouts, signed with the test key and stored as at address 9.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "devicemodel/crc32_mpeg2.h"
#include "drivers/tests/fx2_scope_fixture.h"
#include "usb/tests/test_signing.h"

namespace korvex::hw::usb_testing {

using Bytes = std::vector<uint8_t>;

inline Bytes riffChunk(const std::string& id, const Bytes& data) {
  Bytes bytes(id.begin(), id.end());
  putLe(bytes, 4, data.size(), 4);
  bytes.insert(bytes.end(), data.begin(), data.end());
  if (data.size() & 1) bytes.push_back(0);
  return bytes;
}

inline Bytes riffList(const std::string& type, const std::vector<Bytes>& children) {
  Bytes data(type.begin(), type.end());
  for (const Bytes& child : children) data.insert(data.end(), child.begin(), child.end());
  return riffChunk("RIFF", data);
}

inline Bytes u32(uint32_t value) {
  Bytes bytes;
  putLe(bytes, 0, value, 4);
  return bytes;
}

inline Bytes f64(double value) {
  Bytes bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

inline Bytes table(uint16_t first) {
  Bytes bytes;
  for (size_t i = 0; i < 12; ++i) putLe(bytes, 2 * i, first + 0x0101 * i, 2);
  return bytes;
}

inline std::vector<Bytes> channelChunks(uint32_t number = 0) {
  return {riffChunk("NUM ", u32(number)), riffChunk("EGAI", table(0x8000)), riffChunk("EOFF", table(0x0012))};
}

inline Bytes newerTree(std::vector<Bytes> scope = {}, std::vector<Bytes> channel = channelChunks()) {
  if (scope.empty())
    scope = {riffChunk("ESFB", f64(50e6)), riffChunk("ESFS", f64(5e6)), riffChunk("RLMB", u32(262144))};
  scope.push_back(riffList("ECHN", channel));
  return riffList("EINS", {riffChunk("CALD", u32(2024 << 16 | 3 << 8 | 4)), riffChunk("ESN ", u32(7788)),
                           riffChunk("MDLN", Bytes{'-', '5', '0', 'M'}), riffChunk("PCBV", u32(2 << 16 | 1)),
                           riffList("ESCP", scope)});
}

inline Bytes olderTree(std::vector<Bytes> scope = {}) {
  scope.push_back(riffList("ECHN", channelChunks()));
  return riffList("EINS", {riffList("ESCP", scope)});
}

// The signed payload behind its CRC and size words.
inline Bytes storedInfoBlock(const Bytes& tree) {
  const Bytes payload = signMessage(tree);
  Bytes block(8, 0);
  block.insert(block.end(), payload.begin(), payload.end());
  putLe(block, 4, block.size(), 4);
  putLe(block, 0, crc32Mpeg2(block.data() + 4, block.size() - 4), 4);
  return block;
}

}  // namespace korvex::hw::usb_testing
