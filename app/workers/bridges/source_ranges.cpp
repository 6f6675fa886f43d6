/*
 * Reads a source's time span, its display range and the signal levels found from a histogram of
 * its samples. The level search has two steps: SourceLevelSamples takes the buffer's address and
 * count without copying, and SearchSourceLevels works on those alone. The source's buffer must
 * therefore stay in place between the two.
 */
#include "workers/bridges/source_includes.h"
#include "workers/bridges/value_range.h"

#include "core/routines/raw_data_types.h"

#include <limits>

double SourceFirstSampleTime(ISource* ASource) {
  if (!ASource) return std::numeric_limits<double>::quiet_NaN();
  // Pre-samples lie before StartVal: 5 of them at 1000 Hz with a start of 0 give -0.005.
  return ASource->GetStartVal() - double(ASource->GetPreSamples()) / ASource->GetSampleFrequency();
}

// The end is one sample period behind the last sample: 100 samples with 5 pre-samples at 1000 Hz
// end at 0.095, the last one lying at 0.094.
double SourceEndTime(ISource* ASource) {
  if (!ASource) return std::numeric_limits<double>::quiet_NaN();
  return ASource->GetStartVal() +
         double(ASource->GetDataSize() - ASource->GetPreSamples()) / ASource->GetSampleFrequency();
}

TSourceLevelSamples SourceLevelSamples(ISource* ASource) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  TSourceLevelSamples found;
  found.full = {nan, nan};
  if (!ASource) return found;
  found.full = {ASource->GetMinVal(), ASource->GetMaxVal()};
  // Only a Float64 buffer holds DataSize doubles: reading any other buffer so would run past it.
  auto* source = dynamic_cast<TCustomSource*>(ASource);
  if (!source || source->GetDataTypeSI() != dtFloat64) return found;
  found.samples = static_cast<const double*>(source->GetDataPointer());
  found.count = source->GetDataSize();
  return found;
}

TBounds SearchSourceLevels(const TSourceLevelSamples& ASamples, int32_t AMethod, int32_t ABinCount) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // Stays NaN when there is no buffer to search.
  TBounds levels{nan, nan};
  if (ASamples.samples)
    HistogramLevels(vtFloat64, ASamples.samples, ASamples.count, ASamples.full, levels, AMethod, ABinCount);
  return levels;
}

void GetSourceRanges(ISource* ASource, TBounds& AFullRange, TBounds& ALevels, int32_t AMethod, int32_t ABinCount) {
  const TSourceLevelSamples samples = SourceLevelSamples(ASource);
  AFullRange = samples.full;
  ALevels = SearchSourceLevels(samples, AMethod, ABinCount);
}
