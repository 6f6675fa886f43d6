#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Block conversion of samples between raw types. The whole code range of an integer type maps
// linearly onto [Min, Max]: the lowest code is Min and Max lies one step above the highest code.
// Type arguments are type flags (dtInt8 ... dtFloat64).

#include <cstdint>

// False for an unsupported pair (legacy codes, integers of the same width but other signedness);
// Dest is then untouched. Source and Dest may be the same buffer when both sizes are equal.
// Values outside the range saturate at the lowest or highest code.
bool ConvertSamples(const void* Source, void* Dest, uint32_t SourceType, uint32_t DestType, int64_t Count, double Min,
                    double Max);

// ConvertSamples of float samples into an integer type after limiting them to the part of
// [Min, Max] that codes of the destination's width reach, in one pass that leaves Source as it
// is; other pairs as ConvertSamples.
bool ConvertSamplesClamped(const void* Source, void* Dest, uint32_t SourceType, uint32_t DestType, int64_t Count,
                           double Min, double Max);

void ResampleNearest(const double* Source, double* Dest, int64_t Count, int64_t NewCount);
// Averages when shrinking, interpolates linearly when growing.
void ResampleAverage(const double* Source, double* Dest, int64_t Count, int64_t NewCount);

constexpr int32_t kResampleAverage = 1;
// Mode kResampleAverage averages, any other Mode takes the nearest sample. Works in blocks, so
// temporary memory stays near 2^18 samples per side. False for an unsupported type pair.
bool ConvertAndResample(const void* Source, void* Dest, uint32_t SourceType, uint32_t DestType, int64_t Count,
                        int64_t NewCount, double Min, double Max, int32_t Mode);

// Checks and limits of float samples against the grid of a resolution; samples of other types
// pass unchecked.
bool SamplesFitResolution(const void* Samples, uint32_t Type, int64_t Count, double Min, double Max, int32_t Bits);
bool SamplesInRange(const void* Samples, uint32_t Type, int64_t Count, double Min, double Max, int32_t Bits);
// Interface of this area; no caller in the program yet.
void ClampSamplesToRange(void* Samples, uint32_t Type, int64_t Count, double Min, double Max, int32_t Bits);

// Scales 32-bit floats so the largest magnitude becomes 1 (one step below it when Bits > 0).
void NormalizeToPeak(const float* Source, float* Dest, int64_t Count, int32_t Bits);
