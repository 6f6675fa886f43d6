#pragma once
// The scanning kernels of level detection, one per sample type and section width: they compare
// the raw samples in place with two levels and write the completed runs.

#include "arrays/element_types.h"

#include <cstdint>

struct TCacheDetectLevels;

struct TRunScan {
  const void* Samples;
  int64_t Count;
  int64_t Low;  // index of the first sample
  double ActiveLevel, InactiveLevel;  // in raw sample units
  void* Sections;  // TSection32 or TSection64 records
  bool Wide;       // TSection64
  int64_t Capacity;
};

// The number of completed runs written; an open run at the end is left in the cache. Raises
// EKXDUnsupportedInputDataType for element types without a kernel.
int64_t ScanRuns(TKXVarType AElementType, const TRunScan& AScan, TCacheDetectLevels& ACache);
