#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Typed loops over the raw samples of one piece of a section: each sample is widened to Double
// and added in index order into one Double that starts at 0. Element types without numbers
// (Booleans, indexes, sections, ...) give 0; a count of 0 or less gives 0.

#include "arrays/element_types.h"

#include <cstdint>

// The plain sum of ACount samples from index AStart; UInt64 samples are summed like the others.
double SumSamples(TKXVarType AElementType, const void* AData, int32_t ACount, int32_t AStart);
// The sum of (x - AMean)^2 over the same samples, all in raw units.
double SumSquaredDeviations(TKXVarType AElementType, const void* AData, int32_t ACount, int32_t AStart, double AMean);
