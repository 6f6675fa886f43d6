#pragma once
// The scanning kernels of level detection, one per sample type and section width: they compare
// the raw samples in place with two levels and write the completed runs.

#include "arrays/element_types.h"
#include "arrays/records.h"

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
