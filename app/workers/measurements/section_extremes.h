#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest and largest value of a section, continued across calls through a small cache:
// the extreme so far (physical units) and the section it belongs to. A cache whose section does
// not lie inside the section being computed is dropped.

#include "workers/sections/data_in_section_iterator.h"

struct TCacheMinMax {
  bool bValid = false;
  double dValue = 0;
  TSection64 Section{0, -1};
};

struct TCacheTopTop {
  TCacheMinMax CacheMin;
  TCacheMinMax CacheMax;
};

// True with AValue the extreme when the section has one; else AValue is 0.
using TCalcSectionMinMax = bool (*)(TDataInSectionIterator& ADataIterator, TCacheMinMax& ACache, double& AValue);
bool CalcSectionMin(TDataInSectionIterator& ADataIterator, TCacheMinMax& ACache, double& AValue);
bool CalcSectionMax(TDataInSectionIterator& ADataIterator, TCacheMinMax& ACache, double& AValue);
// Maximum minus minimum; both extremes are always computed.
bool CalcSectionTopTop(TDataInSectionIterator& ADataIterator, TCacheTopTop& ACache, double& AValue);

// While one lives, the section computations of its thread search each raw sample piece once for
// both its extremes and keep them: for a caller that asks one unchanging data set for its
// minimum and then for its maximum, or for both at once, which then reads the samples once.
class TPieceExtremesMemo {
 public:
  TPieceExtremesMemo();
  ~TPieceExtremesMemo();
  TPieceExtremesMemo(const TPieceExtremesMemo&) = delete;
  TPieceExtremesMemo& operator=(const TPieceExtremesMemo&) = delete;

 private:
  TPieceExtremesMemo* FOuter;
};

// The raw extreme of the iterator's current piece (before gain and offset); pieces without raw
// samples are read through their data set.
// Interface of this area; no caller in the program yet.
double PieceRawMin(TDataInSectionIterator& ADataIterator);
// Interface of this area; no caller in the program yet.
double PieceRawMax(TDataInSectionIterator& ADataIterator);
// Over ALow..AHigh read one by one; 0 when AHigh < ALow. A NaN never replaces the running value.
// Interface of this area; no caller in the program yet.
double NumericRangeMin(IKXDataNumeric* AData, int64_t ALow, int64_t AHigh);
// Interface of this area; no caller in the program yet.
double NumericRangeMax(IKXDataNumeric* AData, int64_t ALow, int64_t AHigh);
