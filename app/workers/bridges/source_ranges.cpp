#include "workers/bridges/source_includes.h"
#include "workers/bridges/value_range.h"

#include "core/routines/raw_data_types.h"

#include <limits>

double SourceFirstSampleTime(ISource* ASource) {
  if (!ASource) return std::numeric_limits<double>::quiet_NaN();
  return ASource->GetStartVal() - double(ASource->GetPreSamples()) / ASource->GetSampleFrequency();
}

double SourceEndTime(ISource* ASource) {
  if (!ASource) return std::numeric_limits<double>::quiet_NaN();
  return ASource->GetStartVal() +
         double(ASource->GetDataSize() - ASource->GetPreSamples()) / ASource->GetSampleFrequency();
}

void GetSourceRanges(ISource* ASource, TBounds& AFullRange, TBounds& ALevels, int32_t AMethod,
                     int32_t ABinCount) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  ALevels = {nan, nan};
  if (!ASource) {
    AFullRange = {nan, nan};
    return;
  }
  AFullRange = {ASource->GetMinVal(), ASource->GetMaxVal()};
  // Only a Float64 buffer holds DataSize doubles: reading any other buffer so would run past it.
  auto* source = dynamic_cast<TCustomSource*>(ASource);
  if (!source || source->GetDataTypeSI() != dtFloat64) return;
  HistogramLevels(vtFloat64, source->GetDataPointer(), source->GetDataSize(), AFullRange, ALevels, AMethod,
                  ABinCount);
}
