#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The computations behind the standard measurements, over a range lo..hi of float64 samples.
// Every result that cannot be computed stays NaN; indices are 64-bit, so records of 2^31
// samples and more measure the range asked for.

#include "core/objects/shared_records.h"
#include "graph/values/std_measurements.h"

#include <cstdint>
#include <limits>
#include <optional>

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

struct TMeasurementPartials {
  double Left = kNoValue, Right = kNoValue, Min = kNoValue, Max = kNoValue, RMS = kNoValue, Mean = kNoValue,
         Variance = kNoValue, Frequency = kNoValue, DutyCycle = kNoValue, DutyCycleInverted = kNoValue,
         PulseWidthPositive = kNoValue, PulseWidthNegative = kNoValue, THD = kNoValue, RiseTime = kNoValue,
         FallTime = kNoValue, SlewRate = kNoValue, Power = kNoValue, DBm = kNoValue, PeriodCount = kNoValue,
         PulseCount = kNoValue, PulseCountNegative = kNoValue, EdgeCountRising = kNoValue, EdgeCountFalling = kNoValue;
  int64_t IndexOfMax = -1;
  int64_t RiseStart = std::numeric_limits<int64_t>::max();
  int64_t FallStart = std::numeric_limits<int64_t>::max();
};

// The samples measured and where the cursors fall between them; x0..x1 is the data extent the
// cursor values are checked against.
struct TSampleRange {
  int64_t lo = 0, hi = -1;
  double fLo = 0, fHi = 0, x0 = kNoValue, x1 = kNoValue;
};

// What decides the sample range: the source's record and the table's settings.
struct TSampleRangeRequest {
  int64_t n = 0, preSamples = 0;
  TDomain sourceDomain = dmTime, tableDomain = dmTime;
  TMeasurementDataRange dataRange = mdrPostSamplesOnly;
  bool useSubRange = false;
  double minVal = 0, maxVal = 0;  // the table's cursor positions
  double startVal = 0, sampleFrequency = 0, binsPerHz = 0;
};
// None when nothing is to be measured (no samples, cursors beside the data, an empty part of
// the record, or a source without sample frequency or bin density for a sub-range).
std::optional<TSampleRange> FindSampleRange(const TSampleRangeRequest& request);

// What a computation needs besides the samples.
struct TMeasurementContext {
  uint64_t mask = 0;  // OR of the prerequisite masks of what is wanted
  double sampleFrequency = 0, startVal = 0, binsPerHz = 0;
  bool decibel = false;   // the values are decibels (THD amplitudes)
  bool voltUnit = false;  // power and dBm only for volts
  double dbmRefResistance = 600;
  bool interpolate = false;
  TDomain tableDomain = dmTime;
};

// The single steps, each over v[lo..hi].
void MeasureExtremes(const double* v, int64_t lo, int64_t hi, TMeasurementPartials& p);
void MeasureRmsMean(const double* v, int64_t lo, int64_t hi, bool rms, bool mean, TMeasurementPartials& p);
void MeasureVariance(const double* v, int64_t lo, int64_t hi, TMeasurementPartials& p);
// Needs Min and Max; may look back before lo for the side the signal starts on.
void MeasureLevelCrossings(const double* v, int64_t lo, int64_t hi, double sampleFrequency, TMeasurementPartials& p);
// Needs Min and Max: the whole periods from the last crossing of the middle level at or before lo
// (looked for in the samples before it) up to hi give Frequency, the duty cycles and the pulse
// widths wherever the walk from the first crossing inside the range left them NaN.
void MeasurePeriodsFromTheCrossingBefore(const double* v, int64_t lo, int64_t hi, double sampleFrequency,
                                         TMeasurementPartials& p);
// Needs IndexOfMax.
void MeasureTHD(const double* v, int64_t lo, int64_t hi, double startVal, double binsPerHz, bool decibel,
                TMeasurementPartials& p);
void MeasureEdgeTimes(const double* v, int64_t lo, int64_t hi, double sampleFrequency, bool rise, bool fall,
                      TMeasurementPartials& p);

// Runs the steps the context's mask selects over the range of v[0..n-1], then the cursor values.
void ComputeStatistics(const double* v, int64_t n, const TSampleRange& range, const TMeasurementContext& context,
                       double minVal, double maxVal, TMeasurementPartials& p);

// The value a measurement shows from the partial results (not for smTop, smBottom,
// smTopMinBottom, which come from the horizontal cursors).
double StdMeasurementValue(TStdMeasurement m, const TMeasurementPartials& p, bool useSubRange, double minVal,
                           double maxVal);
