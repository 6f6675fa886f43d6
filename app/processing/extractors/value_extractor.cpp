#include "processing/extractors/value_extractor.h"

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "data/data_factory.h"
#include "workers/measurements/result_array_pointer.h"

#include <algorithm>
#include <cstring>

namespace {

ComPtr<IKXDataFactory> Builder(const ComPtr<IArrayNew>& array, uint32_t flags) {
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetArray(array);
  factory->SetFlags(flags);
  return factory;
}

}  // namespace

void TCustomWorkerValueExtractor::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FCache = 0;
}

TKXDataPtr TCustomWorkerValueExtractor::GetEmptyResult() {
  const ComPtr<IKXDataFactory> values =
      Builder(TKXArray::Create(TypeInfoToVarType(GetValueTypeInfo()), 0, 0), kDataFinal);
  values->SetNumeric(true);
  values->SetUnit(GetValueUnit());
  const ComPtr<IKXDataFactory> indices = Builder(TKXArray::Create(vtIndex64, 0, 0), kDataFinal);
  EndExtraction(values.get(), indices.get());
  values->SetBase(indices->Build());
  return values->Build();
}

int32_t TCustomWorkerValueExtractor::StoreValues(const uint8_t* AFrames, int32_t AFrameSize, int32_t ACount,
                                                 uint8_t* ADest, int32_t AValueSize, int32_t* AStoredFrames) {
  int32_t k = 0;
  for (int32_t i = 0; i < ACount; ++i)
    if (StoreValue(AFrames + int64_t(i) * AFrameSize, ADest + int64_t(k) * AValueSize)) AStoredFrames[k++] = i;
  return k;
}

void TCustomWorkerValueExtractor::DoProcess() {
  TKXDataPtr& output = GetOutput(0);
  output = nullptr;
  const TKXDataPtr input = GetInput(0);
  const ComPtr<IArrayNew> frames = input ? input->GetArray() : nullptr;
  if (!frames || !SupportsInputElementType(frames->GetElementTypeInfo())) return;
  const TKXDataPtr sections = input->GetBase();
  const ComPtr<IArrayNew> positions = sections ? sections->GetArray() : nullptr;
  if (!positions) return;
  const TKXVarType sectionType = positions->GetElementType();
  if (sectionType != vtSection32 && sectionType != vtSection64) return;
  const int64_t low = frames->GetLow(), high = frames->GetHigh();
  const int32_t n = high >= low ? int32_t(high - low + 1) : 0;
  // Each frame needs its section: a base that does not cover the frames is the wrong shape.
  if (n > 0 && (positions->GetLow() > low || positions->GetHigh() < high)) return;

  const TKXVarType valueType = TypeInfoToVarType(GetValueTypeInfo());
  const bool is32 = sectionType == vtSection32;
  const uint32_t flags = (input->GetFlags() & kDataFinal) | kDataContinuous | (FInStream ? kDataContinuation : 0);
  const ComPtr<IArrayNew> valueArray = TKXArray::Create(valueType, n, FCache);
  const ComPtr<IArrayNew> indexArray = TKXArray::Create(is32 ? vtIndex32 : vtIndex64, n, FCache);
  int32_t k = 0;
  if (n > 0) {
    const TResultArrayPointer<uint8_t> frameData(frames.get()), sectionData(positions.get()),
        valueData(valueArray.get()), indexData(indexArray.get());
    const int32_t frameSize = frames->GetElementSize(), valueSize = valueArray->GetElementSize();
    const int32_t sectionSize = positions->GetElementSize();
    const uint8_t* sectionsOfFrames = sectionData.get() + (low - positions->GetLow()) * sectionSize;
    BeginExtraction(frameData.get());
    const int32_t indexSize = is32 ? 4 : 8;
    int32_t storedFrames[kRunFrames];
    for (int32_t first = 0; first < n; first += kRunFrames) {
      const int32_t stored =
          StoreValues(frameData.get() + int64_t(first) * frameSize, frameSize, std::min(kRunFrames, n - first),
                      valueData.get() + int64_t(k) * valueSize, valueSize, storedFrames);
      const uint8_t* sectionsOfRun = sectionsOfFrames + int64_t(first) * sectionSize;
      for (int32_t j = 0; j < stored; ++j, ++k)  // the section's begin comes first
        std::memcpy(indexData.get() + int64_t(k) * indexSize, sectionsOfRun + int64_t(storedFrames[j]) * sectionSize,
                    size_t(indexSize));
    }
  }
  const ComPtr<IKXDataFactory> values = Builder(valueArray->Slice(FCache, k), flags);
  values->SetNumeric(true);
  values->SetUnit(GetValueUnit());
  const ComPtr<IKXDataFactory> indices = Builder(indexArray->Slice(FCache, k), flags);
  indices->SetBase(sections->GetBase());
  EndExtraction(values.get(), indices.get());
  values->SetBase(indices->Build());
  output = values->Build();
  FCache = output->GetArray()->GetHigh() + 1;
}
