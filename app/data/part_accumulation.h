#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Accumulates the arriving parts of one input: parts that continue each other are concatenated
// (in place in a pre-allocated buffer where possible); parts that cannot be joined become
// further elements of nested data, folded into a tree as deep as the parts require.

#include "data/kx_data.h"

// Option bit 0: every result is a complete block, and a part that starts a new element is
// marked final first.
inline constexpr uint32_t kAccumulateCompleteBlocks = 1;

// ABuffer is the companion of the accumulated data (the join buffer of a plain set, nested
// buffers for nested data). AMaxElements <= 1 gives null.
TKXDataPtr AccumulateDataPart(const TKXDataPtr& AAccumulated, const TKXDataPtr& APart, TKXDataPtr& ABuffer,
                              uint32_t AOptions, int32_t AMaxLength, int32_t AMaxElements);
