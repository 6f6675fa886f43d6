#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts a part out of a data set by a range: a span of x values (a range section over a linear
// axis, such as the span between two graph cursors) or a span of sample indexes (a range
// section without base). Index spans outside the data are clamped, never refused.

#include "objectmodel/items/published_class.h"
#include "workers/worker_base.h"

class TWorkerSlice : public TKXDataWorkerSISO, public TPublishedObject {
 public:
  TWorkerSlice() = default;
  const TPublishedClass* PublishedClass() const override;

  const TKXDataPtr& GetRange() const { return FRange; }
  // None means no cut. Reports no change: the range applies from the next input on.
  void SetRange(const TKXDataPtr& AValue) { FRange = AValue; }
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  TKXDataPtr SliceByIndex(const TKXDataPtr& AData, int64_t ABegin, int64_t AEnd);

  TKXDataPtr FRange;
};
