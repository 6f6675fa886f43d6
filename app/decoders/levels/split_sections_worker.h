#pragma once
// Groups the runs of level detection into frames: a new group starts wherever the gap between two
// runs is longer than a minimum distance. Each group becomes a data set of its own on a range of
// the input's time base, in a nested output. The last group of a part waits for a long enough
// gap, the end of the base or the end of the stream to show that it is complete.

#include "workers/worker_base.h"

class TWorkerSplitSections : public TKXDataWorkerSISO {
 public:
  TWorkerSplitSections() = default;

  // Null instead of an exception.
  static TKXDataPtr Perform(const TKXDataPtr& Sections, double dMinDistance);

  // In the unit of the input's time base; without a base, in samples.
  double MinDistance() const { return FMinDistance; }
  void SetMinDistance(double value) { FMinDistance = value; }

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  // The held runs followed by the input's.
  TKXDataPtr JoinWithMemory(const TKXDataPtr& AInput) const;

  double FMinDistance = 0;
  TKXDataPtr FMemory;
  int64_t FLastSectionEnd = 0;
  bool FStreamStarted = false;
  int64_t FLastHigh = -1;
};
