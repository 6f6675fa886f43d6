#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How a conversion with a change of sample count is cut into blocks of about 2^18 samples on
// the larger side, so the block sizes add up exactly to both counts.

#include <cstdint>
#include <functional>

constexpr int64_t kResampleBlockSamples = 262144;

// Calls block(sourceSamples, destSamples) for each block in order; stops and gives false as
// soon as a block gives false.
bool ForEachResampleBlock(int64_t Count, int64_t NewCount,
                          const std::function<bool(int64_t sourceSamples, int64_t destSamples)>& block);
