#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Minimum and maximum of raw sample buffers, found by the math library. An empty buffer gives 0
// without calling it; element types without a search give 0. Float results that are asked for
// as integers are rounded (NaN raises EInvalidOp).

#include "arrays/element_types.h"

#include <cstdint>

// Of the ACount items from item AIndex on; for int8..int64, uint8..uint32, float and double.
template <class T>
T SamplesMin(const T* AData, int64_t ACount, int64_t AIndex);
template <class T>
T SamplesMax(const T* AData, int64_t ACount, int64_t AIndex);
// For the ten numeric host types; both 0 for an empty buffer.
template <class T>
void SamplesMinMax(const T* AData, int64_t ACount, T& AMin, T& AMax);

// Int8..Int64, UInt8..UInt32, Float32 and Float64 (not Boolean words, not UInt64).
double RawSamplesMin(TKXVarType AElementType, const void* AData, int64_t ACount, int64_t AIndex);
double RawSamplesMax(TKXVarType AElementType, const void* AData, int64_t ACount, int64_t AIndex);
int64_t RawSamplesMaxInt64(TKXVarType AElementType, const void* AData, int64_t ACount);
// The ten numeric types. An unsigned 64-bit value comes back as the same 64 bits.
void RawSamplesMinMax(TKXVarType AElementType, const void* AData, int64_t ACount, int64_t& AMin, int64_t& AMax);
void RawSamplesMinMaxFloat(TKXVarType AElementType, const void* AData, int64_t ACount, double& AMin, double& AMax);
