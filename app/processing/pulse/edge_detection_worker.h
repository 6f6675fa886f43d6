#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a sampled signal into the list of its edges by a two-level hysteresis: a rising edge at
// the first sample that reaches HighLevel after the signal was at or below LowLevel, a falling
// edge the other way round. The result is the edge polarity (alternating WordBool) over the edge
// positions over one section of the time axis. The search state and the numbering carry over
// the parts of a stream.

#include "core/objects/shared_records.h"
#include "workers/worker_base.h"

struct TWorkerDetectEdgesCache {
  bool bValid = false;
  int64_t nNextSectionLow = 0;  // index of the next part's section record
  int64_t nNextLow = 0;         // index of the next edge
  TTriState LastValue = tsUndefined;
};

class TWorkerDetectEdges : public TKXDataWorkerSISO {
 public:
  TWorkerDetectEdges() = default;

  // A detector with these levels run once on AInput.
  static TKXDataPtr Perform(const TKXDataPtr& AInput, double dHighLevel, double dLowLevel);

  double HighLevel() const { return FHighLevel; }
  double LowLevel() const { return FLowLevel; }
  // The search state is kept: new levels apply from the next part.
  void SetHighLevel(double value);
  void SetLowLevel(double value);
  const TWorkerDetectEdgesCache& Cache() const { return FCache; }

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  TWorkerDetectEdgesCache FCache;
  double FHighLevel = 2.0;
  double FLowLevel = 0.8;
};
