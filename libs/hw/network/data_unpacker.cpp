/*
 * Walks a payload it does not own with a single forward position. Fixed-size reads go through
 * take() and counted ones through takeCounted(), which turns an element count into a byte length
 * and then uses take() as well. Vectors are allocated after their content has passed the bounds
 * check.
 */
#include "network/data_unpacker.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace korvex::hw {

void DataUnpacker::require(std::size_t n) const {
  // position_ never passes size_, so the subtraction cannot wrap, whereas position_ + n could for
  // a huge n.
  if (n > size_ - position_) throw std::out_of_range("DataUnpacker: Out of range");
}

const uint8_t* DataUnpacker::take(std::size_t n) {
  require(n);
  const uint8_t* at = data_ + position_;
  position_ += n;
  return at;
}

double DataUnpacker::readF64() { return std::bit_cast<double>(read<uint64_t>()); }

std::span<const uint8_t> DataUnpacker::takeCounted(std::size_t elementSize) {
  const uint64_t count = read<uint32_t>();
  const uint64_t bytes = count * elementSize;  // at most 2^32 * 8: no overflow
  // Compared in 64 bits, before the narrowing to std::size_t could shorten the length. On a throw
  // the count has already been consumed.
  if (bytes > remaining()) throw std::out_of_range("DataUnpacker: Out of range");
  const uint8_t* at = take(std::size_t(bytes));
  return {bytes == 0 ? nullptr : at, std::size_t(bytes)};
}

std::string_view DataUnpacker::viewString() {
  const auto bytes = takeCounted(1);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string DataUnpacker::readString() { return std::string(viewString()); }

std::span<const uint8_t> DataUnpacker::viewBytes() { return takeCounted(1); }

std::vector<uint8_t> DataUnpacker::readBytes() {
  const auto bytes = takeCounted(1);
  return {bytes.begin(), bytes.end()};
}

// The new reader views the same memory, so the payload must outlive it too. Reading past the block
// throws there, even if this reader has more bytes.
DataUnpacker DataUnpacker::readNested() {
  const auto bytes = takeCounted(1);
  return DataUnpacker(bytes.data(), bytes.size());
}

std::vector<uint64_t> DataUnpacker::readVectorU64() {
  const auto bytes = takeCounted(8);
  DataUnpacker items(bytes.data(), bytes.size());
  std::vector<uint64_t> values(bytes.size() / 8);
  for (auto& value : values) value = items.readU64();
  return values;
}

std::vector<double> DataUnpacker::readVectorF64() {
  const auto raw = readVectorU64();
  std::vector<double> values(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) values[i] = std::bit_cast<double>(raw[i]);
  return values;
}

std::vector<bool> DataUnpacker::readBitVector() {
  // Held in 64 bits so that adding 7 cannot wrap for counts near 2^32. A count of 10 takes 2
  // bytes, and bit 9 is read from mask 0x40 of the second.
  const uint64_t count = read<uint32_t>();
  const uint8_t* bytes = take(std::size_t((count + 7) / 8));
  std::vector<bool> bits(count);
  for (uint64_t i = 0; i < count; ++i) bits[i] = (bytes[i / 8] >> (7 - i % 8)) & 1;
  return bits;
}

Version DataUnpacker::readVersion(bool withExtra) {
  const uint16_t major = readU16();
  const uint16_t minor = readU16();
  const uint16_t patch = readU16();
  const uint16_t build = readU16();
  return {major, minor, patch, build, withExtra ? readString() : std::string()};
}

std::array<uint8_t, 16> DataUnpacker::readIdentifier() {
  std::array<uint8_t, 16> id{};
  // take() throws before anything is copied when fewer than 16 bytes remain.
  std::memcpy(id.data(), take(id.size()), id.size());
  return id;
}

}  // namespace korvex::hw
