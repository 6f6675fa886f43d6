#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Marks the block boundaries of a stream as event positions: the first block of a stream gives
// its first index and one past its last, every later block one past its last. Read as a sequence,
// the positions cut the stream into exactly one section per block, numbered on across the blocks.

#include "workers/worker_base.h"

class TWorkerChunkPositions : public TKXDataWorkerSISO {
 public:
  TWorkerChunkPositions() = default;

  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  bool FCacheValid = false;      // the previous block's stream goes on
  int64_t FCachedHighIndex = 0;  // number of the last position given
};
