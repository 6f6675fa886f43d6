#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Samples data lines at the selected edges of a clock line, all edge streams on one common
// index base: output k holds the bits of data line k + 1 over the positions of the clock edges.

#include "objectmodel/items/type_info.h"
#include "workers/worker_base.h"

#include <cstdint>

enum TEdgesToBooleanClockEdge : uint8_t { ceRising, ceFalling, ceBoth };

PTypeInfo TypeInfoEdgesToBooleanClockEdge();
// The display texts of the clock edges (once).
void RegisterClockEdgeTexts();

struct TWorkerEdgesToBooleanCache {
  bool bValid = false;
  int64_t nLastHigh = -1;
  bool bLastClock = false;
};

class TWorkerEdgesToBoolean : public TKXDataWorkerMIMO {
 public:
  TWorkerEdgesToBoolean() = default;

  TEdgesToBooleanClockEdge ClockEdge() const { return FClockEdge; }
  void SetClockEdge(TEdgesToBooleanClockEdge value);

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult(int32_t nOutputIndex) override;

 protected:
  void DoProcess() override;

 private:
  TWorkerEdgesToBooleanCache FCache;
  TEdgesToBooleanClockEdge FClockEdge = ceRising;
};
