#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The derivative of a data set over its x axis: the difference of neighbouring samples divided
// by the distance of their positions, in physical units (V/s from V over seconds). Evenly spaced
// data (a linear base) and data at explicit positions (an index base) are handled; a stream
// continues across its parts from the last sample of the previous part. Integer samples give
// exact integer differences in a wider type, shown through the scale factor as a gain.

#include "arrays/data_exceptions.h"
#include "workers/worker_base.h"

class TWorkerDifferentiate : public TKXDataWorkerSISO {
 public:
  TWorkerDifferentiate() = default;
  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  struct TCacheDifferentiate {
    bool bValid = false;
    // The last input sample of the previous part in raw units with that part's offset added;
    // extended precision keeps every 64-bit integer sample exact.
    long double LastInputValue = 0;
    int64_t nLastIndex = 0;
  };
  TCacheDifferentiate FCache;
};
