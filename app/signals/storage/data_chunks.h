#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sample buffers stored as one chunk of typed samples: "DATA" in plain form, "CDAT" enciphered
// under a per-chunk key. A chunk holds count x (storage size) bytes and nothing else; integer
// storage codes map onto [low, high] as the sample conversion does, floats hold the values.
// Types are raw data type flags (dtInt8 ... dtFloat64). An ID of four zero bytes means the
// given chunk itself.

#include "core/iff/iff_stream.h"

#include <QString>

#include <cstdint>
#include <functional>

// Writes (replacing the child of that ID, or appending one). False on an unconvertible block,
// a stream error, or a size beyond the chunk format's 32-bit limit.
bool WriteDataChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, const void* buffer, int64_t count,
                    uint32_t memoryType, uint32_t storageType, double low, double high);
// On entry count is the buffer's capacity in samples; on return the number of samples the chunk
// holds (0 after an error). Samples beyond the capacity are not read.
bool ReadDataChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, void* buffer, int64_t& count,
                   uint32_t memoryType, uint32_t storageType, double low, double high);

// The same with a key (empty: plain), for callers that report errors: stream errors and a size
// beyond the chunk format's 32-bit limit raise (EIFFError), false means an unconvertible block.
bool WriteSampleChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, const void* buffer, int64_t count,
                      uint32_t memoryType, uint32_t storageType, double low, double high, const QString& key);

// The samples a chunk is written from, a block at a time: ACount samples from AFirst on in the
// memory type, a pointer to where they lie or ABuffer (room for ACount of them) filled with them.
using TSampleBlockRead = std::function<const void*(int64_t AFirst, int64_t ACount, void* ABuffer)>;

// The same from samples read a block at a time, for a record that is not held in the memory
// type as a whole: the chunk's bytes are those the buffer of all its samples would give.
bool WriteSampleChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, const TSampleBlockRead& read,
                      int64_t count, uint32_t memoryType, uint32_t storageType, double low, double high,
                      const QString& key);

// The storage bytes of ACount samples from AFirst on: a pointer to where they lie, or AWork (room
// for ACount of them) filled with them; null for samples that cannot be converted.
using TStorageBlockEncode = std::function<const void*(int64_t AFirst, int64_t ACount, void* AWork)>;

// The same from storage bytes made a block at a time.
bool WriteEncodedSampleChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id,
                             const TStorageBlockEncode& encode, int64_t count, uint32_t storageType,
                             const QString& key);

// The same, enciphered with Blowfish under the key text; an empty key stores plain data.
// Interface of this area; no caller in the program yet.
bool WriteCipherDataChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, const void* buffer, int64_t count,
                          uint32_t memoryType, uint32_t storageType, double low, double high, const QString& key);
bool ReadCipherDataChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, void* buffer, int64_t& count,
                         uint32_t memoryType, uint32_t storageType, double low, double high, const QString& key);
