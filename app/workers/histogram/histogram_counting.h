#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The counting loops of the histogram worker: one per pair of input element type and count
// type, over raw sample memory, without per-sample dispatch.

#include "arrays/element_types.h"

#include <cstdint>

struct THistogramBinning {
  double Scale;  // gain / bin width
  double Shift;  // (offset - bin offset) / bin width
  int32_t First;
  int32_t Last;
};

// Adds the ACount samples to ACounts (bins First..Last); non-finite samples are not counted.
// Raises EKXDUnsupportedInputDataType for element types without a loop.
void CountHistogramSamples(TKXVarType AInputType, const void* AData, int64_t ACount, TKXVarType ACountType,
                           void* ACounts, const THistogramBinning& ABinning);
// The sum of ACount counts of a count array (UInt8, UInt16, UInt32 or Int64).
int64_t SumHistogramCounts(TKXVarType ACountType, const void* ACounts, int64_t ACount);
// Copies ACount counts into a count array of another or the same count type.
void CopyHistogramCounts(TKXVarType ASourceType, const void* ASource, TKXVarType ADestType, void* ADest,
                         int64_t ACount);
// Finite minimum and maximum of raw samples; false when there is no finite sample.
bool FiniteSamplesMinMax(TKXVarType AType, const void* AData, int64_t ACount, double& AMin, double& AMax);
