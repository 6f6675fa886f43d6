#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A decoder that works in two stages: it first finds the edges or runs of each line's samples,
// then decodes those. A caller that streams parts can run the first stage a part ahead of the
// second, on another thread: each stage sees the parts in order, the two share no state, and
// together they give what the decoder's Process gives. A new decoder serves each stream through
// them (a stage may see nothing of a part the other dropped, so neither could tell where a
// second stream starts); only plain parts go through them, each line of a part covering the
// same samples.

#include "workers/worker_base.h"

class IStagedDecoder {
 public:
  // The edges or runs of one part's lines, in the order Process takes the lines.
  virtual TKXDataList PrepareLines(const TKXDataList& ALines) = 0;
  // The decoded elements of what PrepareLines gave for a part.
  virtual TKXDataPtr DecodePrepared(const TKXDataList& APrepared) = 0;

  // The first stage as steps, which a caller may run a part apart as it runs the two stages:
  // step 0 takes a part's lines, each next step what the one before gave for that part, and the
  // last gives what PrepareLines gives. The steps share no state either. One step, PrepareLines,
  // unless a decoder splits it.
  virtual int32_t PrepareStepCount() const { return 1; }
  virtual TKXDataList PrepareStep(int32_t /*AStep*/, const TKXDataList& AIn) { return PrepareLines(AIn); }

 protected:
  ~IStagedDecoder() = default;
};
