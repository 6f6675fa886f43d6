#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sample-and-hold kernels: every output element takes the input element in effect at its
// position, copied by element size. Source indexes outside the input take the nearest end
// sample, and no kernel writes beyond its output's length; both return the elements written.

#include <cstdint>

// Equally spaced input: a = input Low, n = input length, r = ratio.
int64_t HoldResampleUniform(const void* ASource, void* ADest, int32_t AElementSize, int64_t a, int64_t n, double r,
                            int64_t ADestLength);

// Input at explicit positions (Index32 when APositions32, else Index64), one per input element;
// the last sample holds up to ALast; AStart is the output's Low. AHeld (none: nullptr) is the
// value held from an earlier part, which holds up to the first position.
int64_t HoldResampleIndexed(const void* ASource, const void* APositions, bool APositions32, void* ADest,
                            int32_t AElementSize, int64_t n, int64_t ALast, int64_t AStart, double r, const void* AHeld,
                            int64_t ADestLength);
