// SPDX-License-Identifier: GPL-3.0-or-later
// Unpacks the compressed firmware and FPGA images carried in the library.
#pragma once

#include <cstdint>

namespace korvex::hw {

// Method 0 is zlib (RFC 1950), the only one. Returns the number of bytes
// unpacked into output, 0 on any failure; never throws. After a failure the
// output may hold part of the image.
uint32_t uncompressImage(const uint8_t* compressed, uint32_t compressedLength, uint8_t* output, uint32_t outputCapacity,
                         int32_t method);

}  // namespace korvex::hw
