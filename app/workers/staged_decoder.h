#pragma once
// A decoder that works in two stages: it first finds the edges or runs of each line's samples,
// then decodes those. A caller that streams parts can run the first stage a part ahead of the
// second, on another thread: each stage sees the parts of a stream in order, the two share no
// state, and together they give what the decoder's Process gives. Only plain parts go through
// them, each line of a part covering the same samples.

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
