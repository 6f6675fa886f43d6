// SPDX-License-Identifier: GPL-3.0-or-later
// The QV4's calibration EEPROM: enciphered, CRC-checked chunk trees stored at
// several addresses; the first intact copy is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex::hw {

class AbstractFX;

class EepromQV4 {
 public:
  struct Node {
    size_t offset = 0;  // in the buffer
    uint32_t size = 0;
    uint32_t id = 0;
    bool unusable = false;
    uint8_t childCount = 0;
  };

  // Reads and deciphers the first intact copy; hasRoot() tells whether one was found.
  explicit EepromQV4(AbstractFX& controller);

  bool hasRoot() const { return root_.size != 0; }
  const Node& root() const { return root_; }
  // The EEPROM address of the copy in use.
  uint32_t address() const { return address_; }

  // The next usable or unusable child with the id at or after position (0
  // for the first child); position moves past it. False when there is none.
  // A child that does not lie within its parent throws std::runtime_error.
  bool findChild(const Node& parent, uint32_t id, size_t& position, Node& child) const;
  // The node's data after its header and child table, and its size.
  const uint8_t* data(const Node& node) const;
  size_t dataSize(const Node& node) const;

  // The addresses tried, in order.
  static const std::vector<uint32_t>& addresses();

 private:
  bool readCopy(AbstractFX& controller, uint32_t address);
  Node nodeAt(size_t offset, size_t end) const;

  std::vector<uint8_t> buffer_;
  Node root_;
  uint32_t address_ = 0;
};

}  // namespace korvex::hw
