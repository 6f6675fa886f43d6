#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Splits a data set by an element filter: output k holds the elements the filter assigns to its
// output k (or, inverted, the others), as a data set of the input's kind with the matching base
// entries. One selector and one selection extractor per output, each a cached worker.

#include "buselements/filters/worker_selector.h"

#include <vector>

class TWorkerSelectionExtractor;

class TWorkerDataFilter : public TKXDataWorkerSIMO {
 public:
  TWorkerDataFilter();
  ~TWorkerDataFilter() override;

  void SetElementFilter(const ComPtr<IElementFilter>& AFilter);
  void SetOnElementFilterChanged(TOnElementFilterChanged AHandler) { FOnElementFilterChanged = std::move(AHandler); }

  bool GetInvertOutputs(int32_t nIndex) const;
  void SetInvertOutputs(int32_t nIndex, bool bInvertOutput);

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult(int32_t nOutputIndex) override;

 protected:
  void DoProcess() override;

 private:
  ComPtr<TWorkerSelector> FWorkerSelector;
  std::vector<ComPtr<TWorkerSelectionExtractor>> FWorkerSelectionExtractors;
  std::vector<bool> FInvertOutputs;
  TOnElementFilterChanged FOnElementFilterChanged;
};
