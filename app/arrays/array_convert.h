#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion of raw sample buffers between element types with a gain and an offset:
// y = x * gain + offset, multiplication first, each step rounded on its own. Integer outputs take
// Round(y) in their width (low-order bytes kept, nothing clipped); a NaN or a value outside the
// signed 64-bit range raises EInvalidOp. Buffers are not checked.

#include "arrays/element_types.h"

#include <cstdint>

// One converter per pair: TIn any of the ten numeric host types, TOut int8..uint32, float or
// double. A gain of exactly 1 and an offset of exactly 0 (NaN is neither) convert plainly:
// integers narrow or extend, floats round to integers, integers convert straight to floats.
template <class TIn, class TOut>
void ConvertTypedSamples(const TIn* ASource, TOut* ADest, int64_t ACount, double AGain, double AOffset);

// Converts ACount items (a section counts as two values). False, with nothing written, for a
// pair that has no converter. The same type with gain 1 and offset 0 is a byte copy that takes
// no references. The float outputs of the common raw types run on the math library.
bool ConvertRawSamples(const void* ASource, void* ADest, TKXVarType ASourceType, TKXVarType ADestType, int64_t ACount,
                       double AGain, double AOffset);
