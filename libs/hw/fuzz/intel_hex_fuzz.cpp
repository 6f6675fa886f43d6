// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as Intel HEX firmware, both as text and in the binary form: parse, build the
// memory image, and check that the binary form of parsed records decodes to the same records.

#include "fuzz_tolerate.h"
#include "hardware/intel_hex.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using namespace korvex::hw;

namespace {

bool SameRecords(const IntelHexRecords& a, const IntelHexRecords& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const IntelHexRecord& x, const IntelHexRecord& y) {
    return x.address == y.address && x.type == y.type && x.data == y.data && x.checksum == y.checksum;
  });
}

// An extended linear address may place data up to 4 GiB high, and the image then takes that
// much memory by design; images are built only for records that stay within the low megabyte.
void BuildImage(const IntelHexRecords& records) {
  if (std::any_of(records.begin(), records.end(), [](const IntelHexRecord& r) { return r.type == 4; })) return;
  Tolerate([&] { buildIntelHexImage(records); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IntelHexRecords records;
  Tolerate([&] { records = parseIntelHexText(std::string_view(reinterpret_cast<const char*>(data), size)); });
  if (!SameRecords(decodeIntelHexBinary(encodeIntelHexBinary(records)), records)) __builtin_trap();
  BuildImage(records);
  Tolerate([&] { BuildImage(decodeIntelHexBinary(std::vector<uint8_t>(data, data + size))); });
  return 0;
}
