#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a record for the spectrum: count samples from start, scaled by 2 / count so that the
// magnitudes come out as amplitudes. Positions outside the source's samples (a start before 0,
// as negative pre-samples give, or a record running past the end) count as 0.

#include <cstdint>

class ISource;

// False, leaving the buffer as it is, for a source that is neither UINT16 nor FLOAT64 or has no
// samples.
bool LoadFftSamples(ISource* source, const void* data, int64_t start, int32_t count, double* buffer);
