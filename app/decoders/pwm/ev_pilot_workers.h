#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The two measurements of an EV charger's control pilot: the charging current the charger offers
// (from the PWM duty cycle) and the vehicle's state (from the voltage levels in 2 ms windows).

#include "decoders/pwm/ev_state.h"
#include "workers/worker_base.h"

// The current the charger offers at duty cycle d (0..1); NaN for NaN.
double EVChargerAvailableCurrent(double d);

class TWorkerDutyCycleToEVChargerAvailableCurrent : public TKXDataWorkerSISO {
 public:
  TWorkerDutyCycleToEVChargerAvailableCurrent() = default;
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;
};

struct TWorkerEVStateCache {
  bool bValid = false;
  TEVState Status = TEVState::evsInvalid;
  int64_t nNextLow = 0;
  double dMinValue = 0, dMaxValue = 0;
  int64_t nNextIntervalBegin = 0;
};

class TWorkerEVState : public TKXDataWorkerSISO {
 public:
  TWorkerEVState() = default;
  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  TWorkerEVStateCache FCache;
};
