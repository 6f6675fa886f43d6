#pragma once
// Fixed-width little-endian integers on a byte stream and in-place moves of stream bytes.

#include "core/routines/stream_types.h"

#include <cstdint>

// Moves count bytes that begin at position by offset bytes (negative: toward the start),
// growing the stream first when needed; never holds more than 32768 bytes in memory.
void MoveStreamRange(TStream& stream, int64_t position, int64_t count, int64_t offset);
