#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The scanning kernels of level detection, one per sample type and section width: they compare
// the raw samples in place with two levels and write the completed runs.

#include "arrays/element_types.h"
#include "arrays/records.h"
#include "workers/side_by_side.h"

#include <cstdint>
#include <vector>

struct TCacheDetectLevels;

struct TRunScan {
  const void* Samples;
  int64_t Count;
  int64_t Low;                        // index of the first sample
  double ActiveLevel, InactiveLevel;  // in raw sample units
};

// The runs found, as records of the section width; the buffers keep their room between calls.
struct TRunBuffers {
  bool Wide = false;  // TSection64
  std::vector<TSection32> Runs32;
  std::vector<TSection64> Runs64;
};

// Appends the completed runs to the buffer of AScan's width; an open run at the end is left in
// the cache. Raises EKXDUnsupportedInputDataType for element types without a kernel.
void ScanRuns(TKXVarType AElementType, const TRunScan& AScan, TRunBuffers& ARuns, TCacheDetectLevels& ACache);

// A part's samples scanned in pieces side by side, each from a sample that follows one which ends
// any run (below the inactive level of high runs), so that no run is open where a piece begins
// and every piece's runs are those of one scan. A piece begins at the first such sample at or
// after its share of the part, within a reach; a piece that finds none there joins the one before.
struct TRunPieces {
  int64_t PieceSamples = 0;          // the fewest a piece takes; 0: one scan
  int32_t Threads = 1;               // the most pieces
  TSideBySide Run;                   // none: the pieces one after the other
  std::vector<TRunBuffers> Buffers;  // of the pieces after the first, kept between calls
};

// As ScanRuns, in the pieces that APieces asks for.
void ScanRunsInPieces(TKXVarType AElementType, const TRunScan& AScan, TRunBuffers& ARuns, TCacheDetectLevels& ACache,
                      TRunPieces& APieces);
