#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One duty-cycle value (active time / period, 0 to 1) per period of a pulse-width-modulated
// signal, from the edges the edge detector found. The measurement runs from rising edge to rising
// edge and carries over between the blocks of a stream; a signal that stays at one level longer
// than the time-out yields 1 (stuck active) or 0 (stuck inactive) per elapsed period.

#include "objectmodel/items/published_class.h"
#include "workers/worker_base.h"

enum TCacheEdgesToDutyCycleState : uint8_t {
  dstActiveNoActiveBegin,
  dstInActiveNoActiveBegin,
  dstInActiveNoInActiveBegin,
  dstActive,
  dstInActive
};

struct TCacheEdgesToDutyCycle {
  bool bValid = false;
  TCacheEdgesToDutyCycleState State = dstActiveNoActiveBegin;
  int64_t CurrentIndex = 0;
  int64_t SignalBegin = 0;
  int64_t ActiveBegin = 0;
  int64_t InActiveBegin = 0;
  int64_t Period = 0;
  int64_t PreviousDutyCycleEnd = 0;
  TKXDataPtr ifBaseLinear;  // time-base samples not yet covered by an emitted period
};

class TWorkerEdgesToDutyCycle : public TKXDataWorkerSISO, public TPublishedObject {
 public:
  TWorkerEdgesToDutyCycle() = default;
  const TPublishedClass* PublishedClass() const override;

  bool AutoPeriod() const { return FAutoPeriod; }
  void SetAutoPeriod(bool value);
  double Period() const { return FPeriod; }
  // NaN is refused: the period in samples is an integer.
  void SetPeriod(double value);

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  class TDutyCycleRun;

  TCacheEdgesToDutyCycle FCache;
  int64_t FLastHigh = -1;
  bool FAutoPeriod = false;
  double FPeriod = 0;
};
