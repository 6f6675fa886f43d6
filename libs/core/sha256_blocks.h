// SHA-256 compression of whole 64-byte blocks into the eight hash words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvex::core {

using Sha256Blocks = void (*)(uint32_t* state, const uint8_t* data, size_t blocks);

void sha256_blocks_generic(uint32_t* state, const uint8_t* data, size_t blocks);
// Needs the SHA, SSE4.1 and SSSE3 instructions.
void sha256_blocks_shani(uint32_t* state, const uint8_t* data, size_t blocks);

}  // namespace korvex::core
