#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The check of a measured baud rate against the framing: the words that a rate frames from a
// line's runs show the stop bits and parity of the framing set, where a wrong rate reads its
// stop and parity bits from the middle of other bits.

#include "workers/worker_base.h"

#include <cstdint>
#include <utility>
#include <vector>

class TWorkerSectionToSerial;

struct TBitDurationCandidate;

// At fewer samples a bit a change a sample off is half a bit off, and a word the sampling framed
// wrong may show no fault of its own: a line that shows a fault there does not tell its words.
inline constexpr double kFewestSamplesPerBitToForgive = 2.5;

struct TFramingFit {
  // The root mean square of the changes' distances from the grid, in samples (the less, the better
  // the rate frames the line); NaN when the rate does not frame it.
  double Misfit;
  // The same with the changes back to mark moved by the shift of the grid's unequal edges.
  double ShiftedMisfit;
  // The changes of level inside the words after their start edges.
  int64_t Changes;
  // The words framed, those of them with a stop-bit error and with a parity error, and the breaks.
  int64_t Words = 0;
  int64_t StopErrors = 0;
  int64_t ParityErrors = 0;
  int64_t Breaks = 0;
  // The words whose bits the sampling placed in doubt, and the samples a bit of the grid.
  int64_t InDoubt = 0;
  double SamplesPerBit = 0;
  // The words read: the sample of each one's start edge, and its data.
  std::vector<std::pair<int64_t, uint16_t>> Read;
};

// ASections framed at ABaudrate with AFraming's other settings give words, almost all of them stop
// at mark with their parity right (a line sends a few wrong ones), they hold most of the line's
// space (a rate too high frames a line as breaks), and the changes of level inside them lie on the
// measured bit grid AGrid from their start edges. The first runs of a long record tell.
TFramingFit FramingMisfit(const TWorkerSectionToSerial& AFraming, const TKXDataPtr& ASections, double ABaudrate,
                          const TBitDurationCandidate& AGrid);
