// SPDX-License-Identifier: GPL-3.0-or-later
// Processor-level forms of the fixed-layout deinterleaving. Each splits whole
// blocks of frames and returns how many frames it wrote; the caller finishes
// the rest of the stream, partial frame included, with the generic steps.
//
// Every length and alignment takes the same path, with plain unaligned stores.
// No streaming stores, at any size: a block gives each channel only part of a
// cache line, so write-combining flushes partial lines and runs at a quarter of
// memcpy's rate, while plain stores keep pace with memcpy past the last cache.
#pragma once

#include <cstdint>

namespace korvex::m {

template <class T, int N>
int64_t deinterleave_sse42(const T* src, int64_t frames, T* const* channels);

int64_t deinterleave2_u8_avx2(const uint8_t* src, int64_t frames, uint8_t* const* channels);

}  // namespace korvex::m
