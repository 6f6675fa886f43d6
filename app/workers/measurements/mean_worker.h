#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic mean of every section, in physical units (raw x gain + offset). A section
// still open at the end of a call is folded into the running sum, and its data are released.

#include "workers/measurements/data_trigger_worker.h"
#include "workers/sections/data_range_merge.h"

// The running sum of the section in progress, carried into the next call while it is open.
struct TCacheMean {
  bool bValid = false;
  double dSum = 0;
  int64_t nSummedCount = 0;
};

// The mean of the iterator's current section, continuing ACache: a piece that begins the
// section starts a new sum. A section without samples leaves the record as it is: its value is
// the mean the record holds, or 0 when it holds none.
double CalcMean(TDataInSectionIterator& AIterator, TCacheMean& ACache);

class TWorkerMean : public TCustomWorkerDataTrigger {
 public:
  TWorkerMean();
  void InvalidateCache() override;

 protected:
  void CreateResult(TKXDataPtr& AResult) override;

 private:
  TCacheDataRange FCacheDataRange;
  TCacheMean FCacheMean;
};
