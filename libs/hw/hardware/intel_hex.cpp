#include "intel_hex.h"

#include <charconv>
#include <stdexcept>

#include "file_reader.h"
#include "text_routines.h"

namespace korvex::hw {

namespace {

// Reads like the standard conversion: digits as far as they go, at least one.
uint8_t hexByte(std::string_view line, size_t position) {
  const std::string_view field = line.substr(position, 2);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, 16);
  if (error != std::errc() || value > 0xFF) throw std::runtime_error("");
  return static_cast<uint8_t>(value);
}

uint8_t recordSum(const IntelHexRecord& record) {
  unsigned sum = record.data.size() + (record.address >> 8) + (record.address & 0xFF) + record.type + record.checksum;
  for (uint8_t byte : record.data) sum += byte;
  return static_cast<uint8_t>(sum);
}

void requireChecksum(const IntelHexRecord& record) {
  if (recordSum(record) != 0) throw std::runtime_error("Invalid checksum");
}

}  // namespace

IntelHexRecords readIntelHexFile(const std::string& path) {
  const std::vector<uint8_t> bytes = readFileBytes(path);
  return parseIntelHexText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

IntelHexRecords parseIntelHexText(std::string_view text) {
  IntelHexRecords records;
  for (std::string_view piece : splitText(text, '\n')) {
    std::string_view line = trim(piece);
    if (line.empty()) continue;
    if (line.size() <= 10 || line.size() % 2 == 0) throw std::runtime_error("");
    if (line[0] != ':') throw std::runtime_error("Hex record doesn't start with a colon");
    IntelHexRecord record;
    const uint8_t count = hexByte(line, 1);
    record.address = static_cast<uint16_t>(hexByte(line, 3) << 8 | hexByte(line, 5));
    record.type = hexByte(line, 7);
    for (size_t k = 0; k < count; ++k) record.data.push_back(hexByte(line, 9 + 2 * k));
    record.checksum = hexByte(line, line.size() - 2);
    requireChecksum(record);
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<uint8_t> encodeIntelHexBinary(const IntelHexRecords& records) {
  std::vector<uint8_t> bytes;
  for (const IntelHexRecord& record : records) {
    bytes.push_back(static_cast<uint8_t>(record.data.size()));
    bytes.push_back(static_cast<uint8_t>(record.address >> 8));
    bytes.push_back(static_cast<uint8_t>(record.address));
    bytes.push_back(record.type);
    bytes.insert(bytes.end(), record.data.begin(), record.data.end());
    bytes.push_back(record.checksum);
  }
  return bytes;
}

IntelHexRecords decodeIntelHexBinary(const std::vector<uint8_t>& bytes) {
  IntelHexRecords records;
  for (size_t start = 0; start < bytes.size();) {
    const size_t count = bytes[start];
    if (bytes.size() - start < count + 5) throw std::out_of_range("");
    IntelHexRecord record;
    record.address = static_cast<uint16_t>(bytes[start + 1] << 8 | bytes[start + 2]);
    record.type = bytes[start + 3];
    record.data.assign(bytes.begin() + start + 4, bytes.begin() + start + 4 + count);
    record.checksum = bytes[start + 4 + count];
    requireChecksum(record);
    records.push_back(std::move(record));
    start += count + 5;
  }
  return records;
}

std::vector<uint8_t> buildIntelHexImage(const IntelHexRecords& records) {
  std::vector<uint8_t> image;
  uint32_t base = 0;
  for (const IntelHexRecord& record : records) {
    switch (record.type) {
      case 0: {
        const size_t offset = static_cast<uint32_t>(base + record.address);
        if (image.size() < offset + record.data.size()) image.resize(offset + record.data.size(), 0);
        std::copy(record.data.begin(), record.data.end(), image.begin() + offset);
        break;
      }
      case 1: return image;
      case 2:
        if (record.data.size() < 2) throw std::out_of_range("");
        base = static_cast<uint32_t>(record.data[0] * 256 + record.data[1]) * 16;
        break;
      case 4:
        if (record.data.size() < 2) throw std::out_of_range("");
        base = static_cast<uint32_t>(record.data[0]) << 24 | static_cast<uint32_t>(record.data[1]) << 16;
        break;
      default: throw std::runtime_error("Unhandled record type");
    }
  }
  return image;
}

}  // namespace korvex::hw
