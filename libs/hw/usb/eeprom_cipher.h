// SPDX-License-Identifier: GPL-3.0-or-later
// The enciphered calibration blocks of older instruments: Blowfish keyed with
// the RIPEMD-256 digest of a pass phrase, in the format's own chaining mode.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvex::hw {

// Deciphers length bytes (whole 8-byte blocks; other lengths are refused)
// into output, which may be the input. The start block is the configured one.
bool decipherEepromBlock(const char* keyText, const uint8_t* data, size_t length, uint8_t* output,
                         size_t* outputLength);

}  // namespace korvex::hw
