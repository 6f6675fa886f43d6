#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs an element filter over its input and publishes, per filter output, the positions of the
// passing elements as a numeric data set; inside a stream each output continues its numbering.

#include "buselements/filters/element_filter.h"
#include "workers/worker_base.h"

#include <functional>
#include <vector>

class TWorkerSelector;
using TOnElementFilterChanged = std::function<void(TKXDataWorker* Sender)>;

class TWorkerSelector : public TKXDataWorkerSIMO {
 public:
  TWorkerSelector() = default;

  const ComPtr<IElementFilter>& ElementFilter() const { return FElementFilter; }
  void SetElementFilter(const ComPtr<IElementFilter>& AFilter);
  void SetOnElementFilterChanged(TOnElementFilterChanged AHandler) { FOnElementFilterChanged = std::move(AHandler); }

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult(int32_t nOutputIndex) override;

 protected:
  void DoProcess() override;

 private:
  std::vector<bool> FInStream;
  std::vector<int64_t> FLastHigh;
  ComPtr<IElementFilter> FElementFilter;
  TOnElementFilterChanged FOnElementFilterChanged;
};
