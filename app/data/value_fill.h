#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes values of numeric data, read one by one through GetValue, scaled and converted to an
// element type, into a raw buffer: integers rounded to nearest (ties to even) keeping the low
// bits of the 64-bit result, floats converted.

#include "data/kx_data.h"

// Value i is AData.GetValue(AStart + i) x AGain + AOffset. Element types without a store
// (Bool8, UInt64, index, section, nested, record types) write nothing. Errors of GetValue and of
// the conversion (EInvalidOp, EOverflow for Float32) propagate; earlier elements stay written.
void FillTypedBufferFromValues(IKXDataNumeric* AData, void* ABuffer, TKXVarType AElementType, int64_t AStart,
                               int32_t ACount, double AGain, double AOffset);
