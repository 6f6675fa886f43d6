// SPDX-License-Identifier: GPL-3.0-or-later
// The frame header and announcement readers on arbitrary bytes: frames are
// taken one after another as a connection reads them.
#include <cstddef>
#include <cstdint>

#include "wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  korvex::nw::decodeAnnouncement(data, size);
  std::size_t at = 0;
  while (size - at >= korvex::nw::kHeaderSize) {
    const auto header = korvex::nw::decodeHeader(data + at);
    if (!header) break;
    at += korvex::nw::kHeaderSize;
    if (header->length > size - at) break;
    at += header->length;
  }
  return 0;
}
