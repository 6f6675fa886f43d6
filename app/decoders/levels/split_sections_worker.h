#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Groups the runs of level detection into frames: a new group starts wherever the gap between two
// runs is longer than a minimum distance. Each group becomes a data set of its own on a range of
// the input's time base, in a nested output. The last group of a part waits for a long enough
// gap, the end of the base or the end of the stream to show that it is complete.

#include "workers/worker_base.h"

#include <vector>

// One group: runs First .. Last of the joined runs (positions in their array) and the range of
// base positions it covers, extended after its last run on continuous data.
struct TRunGroup {
  int64_t First, Last;
  int64_t RangeBegin, RangeEnd;
};

struct TSectionGroups {
  TKXDataPtr Joined;  // the held runs followed by the input's
  std::vector<TRunGroup> Groups;
  uint32_t Flags = 0;  // of the output
  int64_t Low = 0;     // of the output's array
  bool Emit = false;   // whether the input gives an output
};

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

  // The complete groups of one input, holding back the last one as DoProcess does; chains that
  // take the groups without their data sets call GroupsEmitted after each emitted output.
  TSectionGroups SplitRuns(const TKXDataPtr& AInput);
  void GroupsEmitted(const TSectionGroups& AGroups, uint32_t AInputFlags);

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
