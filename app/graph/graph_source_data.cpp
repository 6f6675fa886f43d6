#include "graph/graph_source_data.h"

#include "core/routines/raw_data_types.h"
#include "signals/custom_source.h"
#include "signals/signal_interfaces.h"

#include <algorithm>

void GetSourceData(TCustomSource* ASource, uint32_t AWarningFlags, TSourceData& AData) {
  AData = TSourceData{};
  if (!ASource) return;
  const int64_t size = ASource->GetDataSize();
  AData.pData = ASource->GetDataPointer();
  AData.DataSize = size;
  AData.dwType = ASource->GetDataTypeSI();
  AData.MinVal = ASource->GetMinVal();
  AData.MaxVal = ASource->GetMaxVal();
  AData.MinClipped = (AWarningFlags & 8) != 0;
  AData.MaxClipped = (AWarningFlags & 16) != 0;
  AData.SampleFrequency = ASource->GetSampleFrequency();
  AData.BinsPerHz = ASource->GetBinsPerHz();
  AData.Domain = ASource->GetDomain();
  AData.PreSamples = ASource->GetPreSamples();
  AData.StartVal = ASource->GetStartVal();
  const ComPtr<IDataCollector> collector = QueryAs<IDataCollector>(ASource);
  if (!collector) return;
  // A collector never shows more than its buffer holds.
  const int64_t collected = std::clamp<int64_t>(collector->GetSamplesInBuffer(), 0, std::max<int64_t>(size, 0));
  if (collector->GetFillMode() == fmRightToLeft) {
    AData.DataSize = collected;
    AData.PreSamples += collected - size;
    if (AData.pData)
      AData.pData = static_cast<const char*>(AData.pData) + (size - collected) * DataTypeSize(AData.dwType);
  } else if (collector->GetFullOption() == foOverwrite && collector->GetWrapped()) {
    AData.GapPosition = collected;
  } else {
    AData.DataSize = collected;
  }
}
