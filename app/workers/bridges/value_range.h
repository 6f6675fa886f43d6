#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Detection of the two levels of a signal from a histogram of its samples over its full scale,
// for blocks that turn an analog signal into logic levels without a threshold from the user,
// and the rounding of thresholds and hysteresis to round fractions of the detected levels.
// A range that was not found is (NaN, NaN).

#include "core/objects/shared_records.h"
#include "data/kx_data.h"

class ISource;

// Detection methods.
inline constexpr int32_t kLevelsTwoPeaks = 0;
inline constexpr int32_t kLevelsPercentiles = 1;
inline constexpr int32_t kLevelsWider = 2;

// x value of the first sample of a source and the end of its block.
double SourceFirstSampleTime(ISource* ASource);
double SourceEndTime(ISource* ASource);

// (Min, Max) of a ranged set, else (NaN, NaN).
TBounds GetRangedBounds(const TKXDataPtr& AData);
// The full scale of AData (through its scaling) and its detected level range.
void GetDataRanges(const TKXDataPtr& AData, TBounds& AFullRange, TBounds& ALevels, int32_t AMethod, int32_t ABinCount);
// The level range of AData's own array over a full scale given by the caller; no scaling.
// Interface of this area; no caller in the program yet.
void GetDataLevels(const TKXDataPtr& AData, const TBounds& AFullRange, TBounds& ALevels, int32_t AMethod,
                   int32_t ABinCount, bool* ARestsLow = nullptr);
// The same for a source's Float64 buffer over (MinVal, MaxVal); no levels for other buffers.
void GetSourceRanges(ISource* ASource, TBounds& AFullRange, TBounds& ALevels, int32_t AMethod, int32_t ABinCount);
// GetSourceRanges in two steps: what it reads of the source, taken on the source's thread, and
// the level search over those samples, which touches no object and may run on any thread.
struct TSourceLevelSamples {
  TBounds full;                     // (MinVal, MaxVal); (NaN, NaN) without a source
  const double* samples = nullptr;  // the Float64 buffer, else none
  int64_t count = 0;
};
TSourceLevelSamples SourceLevelSamples(ISource* ASource);
TBounds SearchSourceLevels(const TSourceLevelSamples& ASamples, int32_t AMethod, int32_t ABinCount);
// The common core over ACount raw samples of Int16, UInt8, UInt16, Float32 or Float64. With
// ARestsLow, whether the signal rests on its lower level: the lower level's histogram peak is at
// least as high as the upper one's (left unchanged when no levels are found).
void HistogramLevels(TKXVarType AElementType, const void* pData, int64_t ACount, const TBounds& AFullRange,
                     TBounds& ALevels, int32_t AMethod, int32_t ABinCount, bool* ARestsLow = nullptr);

// ARange2.low + AFraction x the span of ARange2, and that span x AFraction, each rounded to
// ADigits significant digits of ARange1's span; NaN when ARange1 has no positive span.
double RoundInRange(const TBounds& ARange1, const TBounds& ARange2, double AFraction, int32_t ADigits);
double RoundRangeFraction(const TBounds& ARange1, const TBounds& ARange2, double AFraction, int32_t ADigits);
