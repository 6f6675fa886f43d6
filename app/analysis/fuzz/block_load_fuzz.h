#pragma once
// The input layout of the analysis blocks' fuzz target: one byte choosing the block class, one
// choosing the data block's length, one its sample rate, then a chunk file holding the block's
// saved object.

#include "processing/classic/classic_block.h"

#include <cstdint>

inline constexpr int kFuzzedBlockClasses = 5;
inline constexpr size_t kFuzzHeaderSize = 3;

// A new block of the class the selector names (modulo the class count).
ComPtr<TBufferedMIMO> NewFuzzedBlock(uint8_t selector);
