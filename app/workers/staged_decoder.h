#pragma once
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

 protected:
  ~IStagedDecoder() = default;
};
