#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Brings several edge streams of one measurement onto one common index base: the ascending
// union of their change positions, each output holding its line's level at every common
// position. Streamed parts are buffered per input and only the range that every input already
// covers is output; the rest waits for the next call.

#include "arrays/element_block.h"
#include "workers/worker_base.h"

#include <vector>

// Buffers that are written in full before they are read, so never zero-filled.
using TSameIndexBufferBytes = std::vector<uint8_t, TKxDefaultInitAllocator<uint8_t>>;

struct TCacheSameIndexBase {
  // The buffered part of the input not output yet, held as plain positions and raw values so
  // that parts join without rebuilding data sets.
  struct TInputBuffer {
    TKXDataPtr Template;  // the last part received: unit, scaling and flags of the output
    std::vector<int64_t> Positions;
    TSameIndexBufferBytes Values;
    TKXVarType ElementType = vtUndefined;
    int32_t ElementSize = 0;
    bool Index32 = false;
    bool HasSection = false;
    int64_t SectionBegin = 0, SectionEnd = -1;
    bool Final = false;
  };
  bool Buffered = false;
  TInputBuffer InputBuffer;
  ComPtr<IArrayNew> LastValue;  // the last value output: held at the start of the next range
};

using TSameIndexPositions = std::vector<int64_t, TKxDefaultInitAllocator<int64_t>>;
using TSameIndexLevels = TSameIndexBufferBytes;

class TWorkerSameIndexBase : public TKXDataWorkerMIMO {
 public:
  TWorkerSameIndexBase() = default;

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult(int32_t nOutputIndex) override;

 protected:
  void DoProcess() override;

 private:
  void BufferInput(int32_t i, const TKXDataPtr& AInput);
  void ClearCache();

  std::vector<TCacheSameIndexBase> FCache;
  int64_t FBegin = 0;
  bool FInStream2 = false;
  int64_t FLastHigh = -1;
  TKXDataPtr FRootBase;
  // The merge's buffers, keeping their room from part to part.
  TSameIndexPositions FCommonPositions;
  std::vector<TSameIndexLevels> FCommonValues;
};
