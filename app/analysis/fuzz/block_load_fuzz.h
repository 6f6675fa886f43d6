#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The input layout of the analysis blocks' fuzz target: one byte choosing the block class, one
// choosing the data block's length, one its sample rate, then a chunk file holding the block's
// saved object.

#include "core/objects/interfaces.h"

#include <cstddef>
#include <cstdint>

class TCustomMIMO;

inline constexpr size_t kFuzzHeaderSize = 3;

// A new block of one of the classes the analysis area catalogues: the selector, modulo their
// count, indexes them in the order of their class names.
ComPtr<TCustomMIMO> NewFuzzedBlock(uint8_t selector);
