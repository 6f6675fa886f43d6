#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a list of sample positions into the distances between consecutive positions, each
// placed at the position that ends its interval. The last position is remembered, so across
// the parts of a stream every interval is measured once.

#include "workers/worker_base.h"

class TWorkerIndexToLength : public TKXDataWorkerSISO {
 public:
  TWorkerIndexToLength() = default;
  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  bool FCacheValid = false;
  int64_t FCacheLastIndex = 0;
};
