#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The element type, scaling and value ranges in which all pieces of a section can be stored
// together, and the small numeric routines the statistic workers use with them.

#include "workers/sections/data_in_section_iterator.h"

#include <cstdint>

// The merged element type, scaling and value ranges of the pieces of a section.
struct TCacheDataRange {
  bool bValid = false;
  TKXVarType ElementType = vtUndefined;
  double dGain = 0, dOffset = 0;
  double dDataMin = 0, dDataMax = 0;  // full scale of the raw types through gain and offset
  double dMin = 0, dMax = 0;          // union of the declared ranges
};

// Merges every piece of the iterator's current section into ACache; a valid cache goes on
// from the previous call unless the section's first piece starts it anew.
void MergeDataRange(TDataInSectionIterator& AIterator, TCacheDataRange& ACache);
bool HasValueRange(const TCacheDataRange& ACache);

bool IsOnGrid(double AValue, double AStep, double AOrigin, double AEpsilon);
bool IsIntegerVarType(TKXVarType AType);
int32_t BitsForRange(int64_t ACount);
double ClampDouble(double x, double lo, double hi);
