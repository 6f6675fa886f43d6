#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A capture streams through a decoder chain in stages on threads of their own: the next parts
// are read, by one reader or several side by side, while one decodes; a chain's first stage may
// prepare them a part ahead, in one step or several; and a part's elements are printed, and let
// go of, while the parts after it decode. Parts are prepared and decoded in order, the decoding on
// the calling thread, so a chain sees the stream as it would in one loop, and the output is the
// same.

#include "printed_lines.h"

#include "data/kx_data.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using TPartSets = std::vector<TKXDataPtr>;
// The lines of samples AFrom .. AFrom + ACount - 1 with the part flags AFlags.
using TPartRead = std::function<TPartSets(int64_t AFrom, int64_t ACount, uint32_t AFlags)>;

struct TPartStages {
  // At least one. With n of them, the k-th reads parts k, k + n, k + 2n ... on a thread of its
  // own, beside the others.
  std::vector<TPartRead> Reads;
  // Optional: the first stage of the chain, in steps which the part's lines go through one after
  // the other, in stream order, each on a thread of its own, before they are decoded.
  std::vector<std::function<TPartSets(const TPartSets& ALines)>> Prepare;
  // The chain's results of one part's lines (after Prepare).
  std::function<TPartSets(const TPartSets& ALines)> Decode;
  std::function<void(const TKXDataPtr& AResult)> Print;
  // Optional, with Formatters above 1: printing in two steps, the parts' results formatted by that
  // many threads side by side, each part into its own text, which Write then writes in stream
  // order. Print prints a capture of one part.
  std::function<void(const TKXDataPtr& AResult, TPrintedLines& ALines)> Format;
  std::function<void(TPrintedLines& ALines)> Write;
  int32_t Formatters = 1;
  // Where a part's results are let go of once printed: on the decoding thread, which reuses their
  // memory for the next parts at once; or, for results of many objects of their own (records that
  // hold arrays), by the threads that printed them, where those objects are in the caches, sparing
  // the decoding thread, which has the most work, their thousands of destructions.
  bool ReleasePrinted = false;
  // The processors the stream may run on, and the threads its stages lend their workers beside
  // its own: a stage spins for its handoff only where every thread has a processor.
  int32_t Processors = 1, LentThreads = 0;
};

// Streams ATotal samples in parts of APart (above 0) through the stages. A failure of any stage
// ends the stream where it happened: everything before it is printed, nothing after it, and the
// failure is raised again here.
void StreamParts(int64_t ATotal, int64_t APart, const TPartStages& AStages);
