// SPDX-License-Identifier: GPL-3.0-or-later
// Intel HEX records: text lines, the compact binary form of the same records,
// and the memory image they describe. Failures throw; nothing partial is returned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::hw {

struct IntelHexRecord {
  uint16_t address = 0;
  uint8_t type = 0;  // 0 data, 1 end of file, 2 extended segment, 4 extended linear address
  std::vector<uint8_t> data;
  uint8_t checksum = 0;  // as read
};

using IntelHexRecords = std::vector<IntelHexRecord>;

IntelHexRecords readIntelHexFile(const std::string& path);
IntelHexRecords parseIntelHexText(std::string_view text);
std::vector<uint8_t> encodeIntelHexBinary(const IntelHexRecords& records);
IntelHexRecords decodeIntelHexBinary(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> buildIntelHexImage(const IntelHexRecords& records);

}  // namespace korvex::hw
