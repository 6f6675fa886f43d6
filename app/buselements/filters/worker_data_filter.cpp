/*
 * Splits data in two stages: the selector turns the input into one list of positions per output,
 * then the extractor of the same index cuts the input by its list. Extractors and inversion flags
 * are matched to outputs by index alone. Extractors are created only when data is processed, so a
 * flag set earlier waits in FInvertOutputs until then.
 */
#include "buselements/filters/worker_data_filter.h"

#include "buselements/filters/worker_selection_extractor.h"

TWorkerDataFilter::TWorkerDataFilter() : FWorkerSelector(NewData<TWorkerSelector>()) {
  // The handler is looked up when the event fires, so it may be set or replaced later; its Sender
  // is the inner selector, not this object.
  FWorkerSelector->SetOnElementFilterChanged([this](TKXDataWorker* Sender) {
    if (FOnElementFilterChanged) FOnElementFilterChanged(Sender);
  });
}

TWorkerDataFilter::~TWorkerDataFilter() = default;

void TWorkerDataFilter::SetElementFilter(const ComPtr<IElementFilter>& AFilter) {
  FWorkerSelector->SetElementFilter(AFilter);
}

bool TWorkerDataFilter::GetInvertOutputs(int32_t nIndex) const {
  return nIndex >= 0 && size_t(nIndex) < FInvertOutputs.size() && FInvertOutputs[size_t(nIndex)];
}

void TWorkerDataFilter::SetInvertOutputs(int32_t nIndex, bool bInvertOutput) {
  if (nIndex < 0) return;
  if (size_t(nIndex) < FInvertOutputs.size()) {
    FInvertOutputs[size_t(nIndex)] = bInvertOutput;
  } else if (bInvertOutput) {
    // Missing flags read as false, so the list grows only for true: setting index 3 on an empty
    // list stores four flags, the first three false.
    FInvertOutputs.resize(size_t(nIndex) + 1, false);
    FInvertOutputs[size_t(nIndex)] = true;
  }
  if (size_t(nIndex) < FWorkerSelectionExtractors.size())
    FWorkerSelectionExtractors[size_t(nIndex)]->SetInvertSelection(bInvertOutput);
}

void TWorkerDataFilter::InvalidateCache() {
  TKXDataWorkerSIMO::InvalidateCache();
  FWorkerSelector->InvalidateCache();
  for (const auto& extractor : FWorkerSelectionExtractors) extractor->InvalidateCache();
}

TKXDataPtr TWorkerDataFilter::GetEmptyResult(int32_t) {
  if (!FWorkerSelectionExtractors.empty()) return FWorkerSelectionExtractors.front()->GetEmptyResult();
  return NewData<TWorkerSelectionExtractor>()->GetEmptyResult();
}

void TWorkerDataFilter::DoProcess() {
  const size_t outputs = size_t(OutputCount());
  FWorkerSelectionExtractors.resize(std::min(outputs, FWorkerSelectionExtractors.size()));
  while (FWorkerSelectionExtractors.size() < outputs) {
    const auto extractor = NewData<TWorkerSelectionExtractor>();
    extractor->SetInvertSelection(GetInvertOutputs(int32_t(FWorkerSelectionExtractors.size())));
    FWorkerSelectionExtractors.push_back(extractor);
  }
  const TKXDataPtr input = GetInput(0);
  std::vector<TKXDataPtr> selections(outputs);
  TKXDataOutputList selectionSlots;
  // The slots point into selections, which must not be resized until Process has filled them.
  for (TKXDataPtr& selection : selections) selectionSlots.push_back(&selection);
  FWorkerSelector->Process(input, selectionSlots);
  for (size_t j = 0; j < outputs; ++j)
    GetOutput(int32_t(j)) = FWorkerSelectionExtractors[j]->Process(TKXDataList{input, selections[j]});
}
