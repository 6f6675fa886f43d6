#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed-width little-endian integers on a byte stream and in-place moves of stream bytes.

#include "core/routines/stream_types.h"

#include <cstdint>

// Interface of this area; no caller in the program yet.
void StreamWriteInt64(TStream& stream, int64_t value);
// Interface of this area; no caller in the program yet.
void StreamWriteWord(TStream& stream, uint16_t value);
// Interface of this area; no caller in the program yet.
void StreamWriteLongWord(TStream& stream, uint32_t value);
// Plain reads: a short read leaves the missing bytes zero and is not reported.
// Interface of this area; no caller in the program yet.
int64_t StreamReadInt64(TStream& stream);
// Interface of this area; no caller in the program yet.
uint16_t StreamReadWord(TStream& stream);
// Interface of this area; no caller in the program yet.
uint32_t StreamReadLongWord(TStream& stream);

// Moves count bytes that begin at position by offset bytes (negative: toward the start),
// growing the stream first when needed; never holds more than 32768 bytes in memory.
void MoveStreamRange(TStream& stream, int64_t position, int64_t count, int64_t offset);
