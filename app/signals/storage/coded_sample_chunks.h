#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stored form of a record held as codes (an instrument channel, a processing output): its
// storage check and its sample chunk made from the codes themselves, with the bytes its Float64
// buffer would give through the storage check and WriteSampleChunk. A run of 8- or 16-bit codes
// is checked and converted once per code it can hold, and its codes are written as they are
// stored where the storage type keeps them, as the BIN save writes them.

#include "core/iff/iff_stream.h"
#include "signals/sample_code_runs.h"

#include <QString>

#include <cstdint>

// Whether every one of the first count samples lies in [low, high] and on the grid of width bits
// there (SamplesInRange and SamplesFitResolution); the runs must cover them.
bool EveryCodedSampleFits(const TSampleCodeRuns& runs, int64_t count, double low, double high, int32_t width);

// WriteSampleChunk of the first count samples in the storage type, from the codes.
bool WriteCodedSampleChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, const TSampleCodeRuns& runs,
                           int64_t count, uint32_t storageType, double low, double high, const QString& key);
