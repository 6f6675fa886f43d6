// SPDX-License-Identifier: GPL-3.0-or-later
// The info block of a simulated QV6-family instrument: a chunk tree tests
// edit, signed into an FX3 EEPROM image as the instruments carry it.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "devicemodel/iff_chunk.h"
#include "usb/tests/test_signing.h"

namespace korvex::hw::usb_testing {

// Builds the info block that the simulated instruments carry. qv6InfoTree() returns a complete
// tree, tests change it through setChunk(), scopeOf() and channelOf(), and qv6Eeprom() writes it
// out and wraps it into the EEPROM image, so edits have to be done before that call. Chunk ids are
// four characters packed with the first in the lowest byte, blanks included, as in "NUM ".
constexpr uint32_t qv6Id(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

// Copies the values as they lie in memory, in the host's byte order; a uint32_t of 4 becomes 4, 0,
// 0, 0 on a little-endian host.
template <typename T>
std::vector<uint8_t> bytesOf(const std::vector<T>& values) {
  std::vector<uint8_t> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// An existing chunk of this id gets the new bytes in place of its old ones, so a repeated call
// changes the size as well.
inline void setChunk(IffChunk& parent, const char (&id)[5], const std::vector<uint8_t>& bytes) {
  parent.getOrAddChunk(qv6Id(id)).setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

constexpr uint32_t kQv6Serial = 31415;
constexpr uint32_t kQv6CalibrationDate = 0x07E90C11;
const std::vector<double> kQv6Rates = {8e8, 4e8, 1.6e8, 4e8, 1.6e8, 8e7};

// A usable ohm record: A 2, reference codes 100 and 3100 with values 0.5
// and 3.0, second source 200 and 2200 with 1 and 5.
inline std::vector<uint8_t> ohmRecordBytes() {
  // Starts zeroed because the two-byte codes leave gaps: the one at 12 ends before 14, and the
  // next float is at 16.
  std::vector<uint8_t> record(68, 0);
  auto putF = [&](size_t at, float v) { std::memcpy(record.data() + at, &v, 4); };
  auto putU = [&](size_t at, uint16_t v) { std::memcpy(record.data() + at, &v, 2); };
  putF(0, 2.0F);
  putF(4, 1.5F);
  putF(8, 1.25F);
  putU(12, 100);
  putF(16, 0.5F);
  putU(20, 3100);
  putF(24, 3.0F);
  putF(28, 0.8F);
  putF(32, 0.1F);
  putF(36, 0.2F);
  putF(40, 0.3F);
  putF(44, 0.4F);
  putU(48, 200);
  putF(52, 1.0F);
  putU(56, 2200);
  putF(60, 5.0F);
  putF(64, 0.9F);
  return record;
}

inline IffChunk& scopeOf(IffChunk& root) { return root.getList(IffChunk::kRiff, qv6Id("ESCP")); }

// The channel list whose "NUM " is index (the first with that value).
inline IffChunk& channelOf(IffChunk& root, uint32_t index) {
  IffChunk& scope = scopeOf(root);
  for (uint32_t i = 0; i < scope.getChildCount(); ++i) {
    IffChunk& child = *scope.getChild(i);
    const IffChunk* num = child.findChunk(qv6Id("NUM "));
    // Compares the lowest byte of "NUM " only, which is enough for small indexes. A channel
    // without the chunk is passed over.
    if (child.getId() == qv6Id("ECHN") && num != nullptr && num->getSize() >= 4 && num->getData()[0] == index)
      return child;
  }
  throw std::runtime_error("no such channel");
}

inline std::unique_ptr<IffChunk> qv6InfoTree() {
  auto root = std::make_unique<IffChunk>(IffChunk::kRiff, qv6Id("EINS"));
  setChunk(*root, "CALD", bytesOf<uint32_t>({kQv6CalibrationDate}));
  setChunk(*root, "ESN ", bytesOf<uint32_t>({kQv6Serial}));
  setChunk(*root, "EVID", bytesOf<uint32_t>({7}));
  setChunk(*root, "EWAR", {3});
  setChunk(*root, "PCBV", bytesOf<uint32_t>({0x00020003}));
  IffChunk& scope = root->addList(IffChunk::kRiff, qv6Id("ESCP"));
  setChunk(scope, "RLMB", bytesOf<uint32_t>({128000000}));
  setChunk(scope, "EHSS", {1});
  setChunk(scope, "AMFM", bytesOf(kQv6Rates));
  setChunk(scope, "BRGA", std::vector<uint8_t>(120, 0));
  std::vector<uint8_t> halfSpans(2592, 0);
  // Sets bytes 35, 71, 107 and 143 to 100 up to 103, one per channel; the other half spans stay 0,
  // which leaves their raw ranges empty.
  for (size_t k = 0; k < 4; ++k) halfSpans[35 + 36 * k] = static_cast<uint8_t>(100 + k);
  setChunk(scope, "EDRA", halfSpans);
  setChunk(scope, "EFSG", std::vector<uint8_t>(590, 0));
  setChunk(scope, "EOFF", std::vector<uint8_t>(1350, 0));
  for (uint32_t k = 0; k < 4; ++k) {
    IffChunk& channel = scope.addList(IffChunk::kRiff, qv6Id("ECHN"));
    setChunk(channel, "NUM ", bytesOf<uint32_t>({k}));
    setChunk(channel, "ECHS", {1});
    // Channel 2 differs on purpose, so that a flag taken from the wrong channel shows.
    setChunk(channel, "ECHC", {static_cast<uint8_t>(k == 2 ? 0 : 1)});
    setChunk(channel, "ECHB", bytesOf<float>({2e7F + k, 5e7F, 1e8F, 2e8F}));
    setChunk(channel, "EOHM", ohmRecordBytes());
  }
  return root;
}

inline std::vector<uint8_t> treeBytes(const IffChunk& root) {
  std::vector<uint8_t> bytes(root.getWriteSize() + 1024);  // room for the pad bytes
  // write() returns the size really used, and the buffer is cut down to it.
  bytes.resize(root.write(bytes.data(), static_cast<uint32_t>(bytes.size())));
  return bytes;
}

inline std::vector<uint8_t> qv6Eeprom(const IffChunk& root) { return fx3Image(treeBytes(root)); }

}  // namespace korvex::hw::usb_testing
