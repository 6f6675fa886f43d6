/*
 * Chooses once, at construction, between a source's stored codes and its sample buffer, and serves
 * every later read from that choice.
 */
#include "signals/source_samples.h"

#include "core/routines/raw_data_types.h"
#include "signals/custom_source.h"

TSourceSamples::TSourceSamples(ISource* source) {
  auto* buffered = dynamic_cast<TCustomSource*>(source);
  if (!buffered) return;
  FType = buffered->GetDataTypeSI();
  // Codes serve only Float64 sources, and only when their runs cover the whole record.
  FCoded = FType == dtFloat64 && buffered->GetSampleCodeRuns(FRuns) && FRuns.Count() >= buffered->GetDataSize();
  if (!FCoded) FBuffer = static_cast<const char*>(buffered->GetDataPointer());
}

const char* TSourceSamples::Read(int64_t AFirst, int64_t ACount, void* ABuffer) const {
  if (FBuffer) return FBuffer + AFirst * DataTypeSize(FType);
  FRuns.ReadFloat64(AFirst, ACount, static_cast<double*>(ABuffer));
  return static_cast<const char*>(ABuffer);
}
