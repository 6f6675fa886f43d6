#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The mean square of every section, or around the section's own mean the population variance
// (divisor N), either optionally square-rooted: mean square, RMS, variance and standard
// deviation. Values are Float64 in physical units: the input's unit for the roots, its square
// for the others.

#include "workers/measurements/data_trigger_worker.h"
#include "workers/measurements/mean_worker.h"
#include "workers/sections/data_range_merge.h"

// The running sum of squares of the section in progress. It records no section: a section whose
// first piece does not begin it continues the sum.
struct TCacheVariance {
  bool bValid = false;
  double dSum = 0;
  int64_t nSummedCount = 0;
};

// The mean of the squared deviations from AMean (physical) over the iterator's current section.
// A piece with a zero gain raises the division error of its mean into raw units.
double CalcSectionVariance(TDataInSectionIterator& ADataIterator, double AMean, TCacheVariance& ACache);

class TCustomWorkerVarianceDeviation : public TCustomWorkerDataTrigger {
 public:
  TCustomWorkerVarianceDeviation() = default;
  void InvalidateCache() override;

  bool GetAroundMean() const { return FAroundMean; }
  // Around the mean every section is read twice, so its data stay buffered until it is complete.
  void SetAroundMean(bool Value);
  bool GetSquareRoot() const { return FSquareRoot; }
  void SetSquareRoot(bool Value) { FSquareRoot = Value; }

 protected:
  void CreateResult(TKXDataPtr& AResult) override;

 private:
  // The range of the values from the range of the samples: lo and hi of the mean square (or
  // deviation) before the root is taken.
  void ValueRange(double& ALow, double& AHigh) const;

  TCacheDataRange FCacheDataRange;
  TCacheMean FCacheMean;
  TCacheVariance FCacheVariance;
  bool FAroundMean = false;
  bool FSquareRoot = false;
};

class TWorkerRMS : public TCustomWorkerVarianceDeviation {
 public:
  TWorkerRMS();
};
