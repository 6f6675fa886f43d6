#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The bit duration of an asynchronous line measured from its edges: the longest duration that
// divides the spans of a fixed number of runs into whole bit counts (glitches shorter than half a
// bit left out, spans longer than a frame, which hold idle line, not counted). The worker collects
// the section lists of a stream until they hold enough edges, estimates once, and then passes its
// input on unchanged.

#include "workers/worker_base.h"

#include <vector>

// The distances e(i + ADistance) - e(i) between the edges of a section list (begin and end of
// each section in turn) as a ranged set: UInt32 for 32-bit sections, Int64 for 64-bit ones. For
// distance 1 its base places distance i at edge i. Null for other input and distances outside
// 1..2n-1.
// Interface of this area; no caller in the program yet.
TKXDataPtr SectionEdgeDistances(const TKXDataPtr& AData, int32_t ADistance);
// The histogram of AData in ADataSize bins over its own extent.
TKXDataPtr FixedSizeHistogram(const TKXDataPtr& AData, int32_t ADataSize);
struct TBitDurationCandidate {
  double Duration;  // in the unit of the sections' time base
  double Shift;     // by which unequal edges lengthen the runs of one level, in samples
  // The greatest common divisor of the runs' whole bit counts: 1 where some run is a single bit
  // long, or runs of 9 and 2 bits. Runs all multiples of several bits may be a line's whose bit is
  // that many times as long: a line of one byte over and over does not tell which.
  int64_t CommonBits;
};
// The bit durations that divide the runs into whole bit counts, longest first: half of one fits
// too, and a decoder that knows its framing picks among them. A run of mark that ends in stop bits
// of a half bit more (AStopBits 1.5) fits with that half.
std::vector<TBitDurationCandidate> BitDurationCandidates(const TKXDataPtr& ASections, int32_t AEdgeDistance,
                                                         double AStopBits = 1);
// The longest of them whose runs are no multiples of several bits; NaN when none fits.
double EstimateBitDuration(const TKXDataPtr& ASections, int32_t AEdgeDistance);

class TWorkerBitDuration : public TKXDataWorkerSISO {
 public:
  TWorkerBitDuration() = default;

  double BitDuration() const { return FBitDuration; }
  bool BitDurationValid() const { return FBitDurationValid; }
  int32_t EdgeCount() const { return FEdgeCount; }
  void SetEdgeCount(int32_t value) { FEdgeCount = value; }
  int32_t EdgeDistance() const { return FEdgeDistance; }
  void SetEdgeDistance(int32_t value) { FEdgeDistance = value; }

  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  TKXDataPtr FCollected;  // the sections of the current stream while no estimate is held
  double FBitDuration = 0;
  bool FBitDurationValid = false;
  int32_t FEdgeCount = 25;
  int32_t FEdgeDistance = 1;
};
