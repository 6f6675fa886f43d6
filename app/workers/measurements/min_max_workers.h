#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest (TWorkerMin) and largest (TWorkerMax) value of every section, and their
// difference (TWorkerTopTop). The minimum and maximum keep the input's raw element type and
// carry its gain and offset as a scaled view; the top-top of signed samples is stored in the
// unsigned type of the same width (Int64 in Float64).

#include "workers/measurements/data_trigger_worker.h"
#include "workers/measurements/section_extremes.h"
#include "workers/sections/data_range_merge.h"

class TCustomWorkerMinMax : public TCustomWorkerDataTrigger {
 public:
  void InvalidateCache() override;

 protected:
  explicit TCustomWorkerMinMax(TCalcSectionMinMax ACalcSectionMinMax);
  void CreateResult(TKXDataPtr& AResult) override;

 private:
  // With sections that may yield no value the result gets its own section base, holding only
  // the sections that did.
  void FillWithSectionBase(TKXDataNumeric& AResult, TKXVarType AType, double AOffset, double AInverseGain);

  TCacheDataRange FCacheDataRange;
  TCacheMinMax FCacheMinMax;
  TCalcSectionMinMax FCalcSectionMinMax;
};

class TWorkerMin : public TCustomWorkerMinMax {
 public:
  TWorkerMin() : TCustomWorkerMinMax(CalcSectionMin) {}
};

class TWorkerMax : public TCustomWorkerMinMax {
 public:
  TWorkerMax() : TCustomWorkerMinMax(CalcSectionMax) {}
};

class TWorkerTopTop : public TCustomWorkerDataTrigger {
 public:
  TWorkerTopTop();
  void InvalidateCache() override;

 protected:
  void CreateResult(TKXDataPtr& AResult) override;

 private:
  TCacheDataRange FCacheDataRange;
  TCacheTopTop FCacheTopTop;
};
