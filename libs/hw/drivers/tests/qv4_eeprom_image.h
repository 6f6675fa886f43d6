// SPDX-License-Identifier: GPL-3.0-or-later
// The QV4's calibration EEPROM as it is stored: chunk-tree nodes laid out
// with their child tables, the root's children enciphered behind its CRC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "devicemodel/crc32_mpeg2.h"
#include "usb/authentication_settings.h"
#include "usb/tests/eeprom_cipher_writer.h"

namespace korvex::hw::usb_testing {

inline void putLe(std::vector<uint8_t>& bytes, size_t at, uint64_t value, size_t width) {
  if (bytes.size() < at + width) bytes.resize(at + width);
  for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// One node of the QV4's EEPROM chunk tree, before it is laid out.
struct Qv4Node {
  uint32_t id = 0;
  std::vector<uint8_t> data;
  std::vector<Qv4Node> children;
  bool unusable = false;
};

// Header, child table, data and the children after it; sizeOverride replaces
// the stored size when not 0.
inline std::vector<uint8_t> layOutNode(const Qv4Node& node, uint32_t sizeOverride = 0) {
  std::vector<std::vector<uint8_t>> children;
  for (const Qv4Node& child : node.children) children.push_back(layOutNode(child));
  const size_t table = 10 + 4 * node.children.size();
  std::vector<uint8_t> bytes(table);
  bytes.insert(bytes.end(), node.data.begin(), node.data.end());
  size_t at = bytes.size();
  for (size_t i = 0; i < children.size(); ++i) {
    putLe(bytes, 10 + 4 * i, at, 4);
    bytes.insert(bytes.end(), children[i].begin(), children[i].end());
    at = bytes.size();
  }
  putLe(bytes, 0, sizeOverride != 0 ? sizeOverride : bytes.size(), 4);
  putLe(bytes, 4, node.id, 4);
  bytes[8] = node.unusable ? 1 : 0;
  bytes[9] = static_cast<uint8_t>(node.children.size());
  return bytes;
}

// The root as stored: its children enciphered behind the CRC word.
inline std::vector<uint8_t> storedQv4Root(const std::vector<Qv4Node>& children, bool unusable = false) {
  const size_t table = 10 + 4 * children.size();
  std::vector<uint8_t> body;
  std::vector<size_t> offsets;
  for (const Qv4Node& child : children) {
    offsets.push_back(table + 8 + body.size());
    const std::vector<uint8_t> bytes = layOutNode(child);
    body.insert(body.end(), bytes.begin(), bytes.end());
  }
  body.resize((body.size() + 7) / 8 * 8, 0);
  const std::vector<uint8_t> cipher = encipher(getAuthenticationSettings().eepromPassPhrase, body);
  std::vector<uint8_t> root(table + 8);
  for (size_t i = 0; i < offsets.size(); ++i) putLe(root, 10 + 4 * i, offsets[i], 4);
  putLe(root, table, crc32Mpeg2(cipher.data(), cipher.size()), 4);
  root.insert(root.end(), cipher.begin(), cipher.end());
  putLe(root, 0, root.size(), 4);
  putLe(root, 4, 1, 4);
  root[8] = unusable ? 1 : 0;
  root[9] = static_cast<uint8_t>(children.size());
  return root;
}

// Chunk 5: count 12, the offset type's nine offsets, nine gain words.
inline Qv4Node qv4OffsetGain(uint8_t offsetType, const std::vector<uint16_t>& offsets,
                             const std::vector<uint16_t>& gains, uint16_t count = 12) {
  Qv4Node node{5, {}, {}};
  putLe(node.data, 0, count, 2);
  putLe(node.data, 4, offsetType, 1);
  putLe(node.data, 5, 2, 1);
  for (size_t i = 0; i < offsets.size(); ++i) {
    if (offsetType == 1)
      putLe(node.data, 9 + i, offsets[i], 1);
    else
      putLe(node.data, 12 + 2 * i, offsets[i], 2);
  }
  const size_t gainsAt = 12 + size_t{offsetType} * count;
  for (size_t i = 0; i < gains.size(); ++i) putLe(node.data, gainsAt + 2 * i, gains[i], 2);
  return node;
}

}  // namespace korvex::hw::usb_testing
