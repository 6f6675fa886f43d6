#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading samples of one channel out of interleaved data in a stream.

#include <cstdint>

class TStream;

// Reads Count elements of ElementSize bytes that lie Gap bytes apart, starting at the stream's
// position; the stream is left just after the last element. False when the stream ends early.
bool StreamReadStrided(TStream& Stream, void* Dest, int32_t ElementSize, int32_t Gap, int64_t Count);

// Reads Count samples of SourceType, each followed by Skip samples of other channels, and stores
// NewCount samples of DestType (nearest-sample resampling). False when the stream ends early,
// the type pair is not supported or anything else fails.
bool StreamReadConverted(TStream& Stream, int64_t Count, uint32_t SourceType, void* Dest, int64_t NewCount,
                         uint32_t DestType, double Min, double Max, int32_t Skip);
