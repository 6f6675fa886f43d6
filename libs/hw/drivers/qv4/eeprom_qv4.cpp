/*
 * Finds a valid copy of a chunk tree in the EEPROM and lets callers walk it. The constructor tries
 * the addresses in turn until readCopy accepts one, which leaves the deciphered bytes in buffer_.
 * Nodes are offsets into that buffer, and nodeAt checks each against its parent's end.
 */
#include "drivers/qv4/eeprom_qv4.h"

#include <stdexcept>

#include "devicemodel/crc32_mpeg2.h"
#include "little_endian.h"
#include "usb/abstract_fx.h"
#include "usb/authentication_settings.h"
#include "usb/eeprom_cipher.h"

namespace korvex::hw {

namespace {

constexpr size_t kHeaderSize = 10;
// The CRC and a reserved word between the child table and the enciphered part.
constexpr size_t kCheckSize = 8;
constexpr uint32_t kEepromWindow = 4096;

}  // namespace

const std::vector<uint32_t>& EepromQV4::addresses() {
  // Listed in the order of trial; the first copy that passes wins.
  static const std::vector<uint32_t> list = {9, 2048, 1024, 3072, 512, 2560, 1536, 3584};
  return list;
}

EepromQV4::EepromQV4(AbstractFX& controller) {
  for (uint32_t address : addresses())
    if (readCopy(controller, address)) return;
  buffer_.clear();
  root_ = {};
}

bool EepromQV4::readCopy(AbstractFX& controller, uint32_t address) {
  uint8_t header[kHeaderSize] = {};
  if (!controller.readEeprom(address, header, sizeof header)) return false;
  const uint32_t size = readLe32(header);
  // The copy must end inside the window: at address 3584 its size has to stay below 512.
  if (size <= 9 || size >= kEepromWindow - address || header[8] != 0) return false;
  const size_t tableEnd = kHeaderSize + 4 * size_t{header[9]};
  // A node too small for its child table and check words has nothing to check.
  if (size < tableEnd + kCheckSize) return false;
  std::vector<uint8_t> node(size);
  if (!controller.readEeprom(address, node.data(), node.size())) return false;
  uint8_t* enciphered = node.data() + tableEnd + kCheckSize;
  const size_t length = size - tableEnd - kCheckSize;
  // The CRC covers the bytes as stored, so it has to be checked before they are deciphered in
  // place.
  if (crc32Mpeg2(enciphered, length) != readLe32(node.data() + tableEnd)) return false;
  const std::string phrase = getAuthenticationSettings().eepromPassPhrase;
  if (!decipherEepromBlock(phrase.c_str(), enciphered, length, enciphered, nullptr)) return false;
  // Members change only after the checks, so a rejected copy leaves no trace for the next attempt.
  buffer_ = std::move(node);
  address_ = address;
  root_ = nodeAt(0, buffer_.size());
  return true;
}

EepromQV4::Node EepromQV4::nodeAt(size_t offset, size_t end) const {
  // Compares by subtraction, which cannot wrap as a sum of stored sizes could.
  if (offset > end || end - offset < kHeaderSize) throw std::runtime_error("Chunk outside its parent");
  const uint8_t* header = buffer_.data() + offset;
  Node node{offset, readLe32(header), readLe32(header + 4), header[8] != 0, header[9]};
  if (node.size < kHeaderSize + 4 * size_t{node.childCount} || node.size > end - offset)
    throw std::runtime_error("Chunk outside its parent");
  return node;
}

// position is both the index to search from and, after a hit, the one behind it, so repeated calls
// step through children with the same id.
bool EepromQV4::findChild(const Node& parent, uint32_t id, size_t& position, Node& child) const {
  if (parent.childCount == 0) return false;
  const size_t end = parent.offset + parent.size;
  // Only the first table entry is read; later children are reached by adding sizes, which nodeAt
  // guarantees to be at least 10.
  size_t at = parent.offset + readLe32(buffer_.data() + parent.offset + kHeaderSize);
  for (size_t index = 0; index < parent.childCount; ++index) {
    const Node node = nodeAt(at, end);
    if (index >= position && node.id == id) {
      position = index + 1;
      child = node;
      return true;
    }
    at += node.size;
  }
  position = parent.childCount;
  return false;
}

const uint8_t* EepromQV4::data(const Node& node) const {
  // With two children the data starts 18 bytes into the node; for the root it begins with the
  // check words.
  return buffer_.data() + node.offset + kHeaderSize + 4 * size_t{node.childCount};
}

size_t EepromQV4::dataSize(const Node& node) const { return node.size - kHeaderSize - 4 * size_t{node.childCount}; }

}  // namespace korvex::hw
