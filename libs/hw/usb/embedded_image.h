// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware and FPGA images the library carries, compressed.
#pragma once

#include <cstdint>
#include <vector>

namespace korvex::hw {

struct ImageDescriptor {
  uint32_t compressedSize = 0;
  const uint8_t* compressed = nullptr;
  uint32_t uncompressedSize = 0;
};

// The whole image; an image that does not unpack to exactly its size throws
// std::runtime_error "Input data corrupt or incomplete", so that no part of a
// broken image ever reaches a controller.
std::vector<uint8_t> unpackImage(const ImageDescriptor& image);

}  // namespace korvex::hw
