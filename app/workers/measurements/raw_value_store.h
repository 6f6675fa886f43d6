#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a value in the raw units of a result array: integers are rounded to the nearest
// integer (halves to even) into 64 bits and keep their low-order bytes; a NaN or a value beyond
// the signed 64-bit range raises EInvalidOp, except that unsigned 64-bit items take values up
// to their own limit (beyond it, the limit).

#include "arrays/element_types.h"

#include <cstdint>

// False, with nothing written, for element types without numbers.
bool StoreRawValue(TKXVarType AType, void* AData, int32_t AIndex, double ARaw);
