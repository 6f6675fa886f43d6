#pragma once
// The check of a measured baud rate against the framing: the words that a rate frames from a
// line's runs show the stop bits and parity of the framing set, where a wrong rate reads its
// stop and parity bits from the middle of other bits.

#include "workers/worker_base.h"

#include <cstdint>

class TWorkerSectionToSerial;

struct TBitDurationCandidate;

struct TFramingFit {
  // The root mean square of the changes' distances from the grid, in samples (the less, the better
  // the rate frames the line); NaN when the rate does not frame it.
  double Misfit;
  // The changes of level inside the words after their start edges.
  int64_t Changes;
};

// ASections framed at ABaudrate with AFraming's other settings give words, almost all of them stop
// at mark with their parity right (a line sends a few wrong ones), and the changes of level inside
// them lie on the measured bit grid AGrid from their start edges.
TFramingFit FramingMisfit(const TWorkerSectionToSerial& AFraming, const TKXDataPtr& ASections, double ABaudrate,
                          const TBitDurationCandidate& AGrid);
