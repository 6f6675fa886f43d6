#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sample encoder of the binary, WAV and MAT files: the samples of several sources written as
// one block of a single output type, interleaved sample by sample (sample 0 of every source in
// list order, then sample 1, ...).

#include "signals/signal_list_routines.h"

#include <cstdint>

class TStream;

// Writes count samples from sample start of every source, converted from the source's raw type
// with its value range; with clamp, float samples outside the range become the end codes of an
// integer output. False, writing nothing, for an empty list, an entry without a sample buffer of
// at least start + count samples, or a type pair that cannot be converted. A short write raises
// the stream's EWriteError.
bool WriteInterleavedSamples(TStream& stream, const TInterfaceList& sources, int64_t start, int64_t count,
                             uint32_t outType, bool clamp);
