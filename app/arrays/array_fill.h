#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Filling raw sample buffers with a constant or a linear ramp. Integer items take Round of the
// value (low-order bytes kept; NaN or a value outside the signed 64-bit range raises EInvalidOp);
// element types without a numeric fill are left untouched.

#include "arrays/element_types.h"

#include <cstdint>

// Integer types (Boolean words and unsigned 64-bit included), Float32 and Float64.
void FillRawSamples(void* AData, TKXVarType AElementType, int64_t ACount, double AValue);
// Item i gets AStart + i * ADelta; the same types as FillRawSamples except unsigned 64-bit.
void FillRawSamplesLinear(void* AData, TKXVarType AElementType, int64_t ACount, double AStart, double ADelta);
