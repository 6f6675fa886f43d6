/*
 * Appends each value to one growing byte vector, with put() as the common path for numbers.
 * Strings, blocks and vectors carry a 32-bit count in front; versions and identifiers have fixed
 * layouts without one.
 */
#include "network/data_packer.h"

#include <bit>

namespace korvex::hw {

void DataPacker::put(uint64_t value, int width) {
  // Shifting makes the byte order independent of the host: 0x1234 with width 2 gives 0x34, 0x12.
  for (int i = 0; i < width; ++i) bytes_.push_back(uint8_t(value >> (8 * i)));
}

void DataPacker::writeF64(double v) { put(std::bit_cast<uint64_t>(v), 8); }

void DataPacker::writeString(std::string_view text) { writeBytes(text.data(), uint32_t(text.size())); }

void DataPacker::writeBytes(const void* data, uint32_t size) {
  writeU32(size);
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (size != 0) bytes_.insert(bytes_.end(), bytes, bytes + size);
}

void DataPacker::writeNested(const DataPacker& block) {
  writeBytes(block.bytes_.data(), uint32_t(block.bytes_.size()));
}

void DataPacker::writeVectorU64(const std::vector<uint64_t>& values) {
  writeU32(uint32_t(values.size()));
  for (const uint64_t v : values) writeU64(v);
}

void DataPacker::writeVectorF64(const std::vector<double>& values) {
  writeU32(uint32_t(values.size()));
  for (const double v : values) writeF64(v);
}

void DataPacker::writeBitVector(const std::vector<bool>& bits) {
  writeU32(uint32_t(bits.size()));
  // Bits fill each byte from the top: 10 bits take 2 bytes, and bit 9 sets 0x40 in the second.
  const std::size_t start = bytes_.size();
  bytes_.resize(start + (bits.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i]) bytes_[start + i / 8] |= uint8_t(0x80 >> (i % 8));
}

// The payload does not record withExtra, so the reader must pass the same value.
void DataPacker::writeVersion(const Version& version, bool withExtra) {
  writeU16(version.major());
  writeU16(version.minor());
  writeU16(version.patch());
  writeU16(version.build());
  if (withExtra) writeString(version.extra());
}

void DataPacker::writeIdentifier(const std::array<uint8_t, 16>& id) {
  bytes_.insert(bytes_.end(), id.begin(), id.end());
}

}  // namespace korvex::hw
