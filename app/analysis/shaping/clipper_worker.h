#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Limits every value of a data set to [ClipMin, ClipMax]. Integer samples keep their type and
// scaling when both bounds fall on whole raw codes; otherwise the result holds scaled float
// values. An input with nothing outside the bounds is passed on as it is. A new bound takes
// effect at the next computation.

#include "objectmodel/items/published_class.h"
#include "workers/worker_base.h"

class TWorkerClipper : public TKXDataWorkerSISO, public TPublishedObject {
 public:
  TWorkerClipper() = default;
  const TPublishedClass* PublishedClass() const override;
  static TKXDataPtr Perform(const TKXDataPtr& AInput, double dMin, double dMax);

  double ClipMin() const { return FClipMin; }
  void SetClipMin(double value) { FClipMin = value; }
  double ClipMax() const { return FClipMax; }
  void SetClipMax(double value) { FClipMax = value; }
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  double FClipMin = -1;
  double FClipMax = 1;
};
