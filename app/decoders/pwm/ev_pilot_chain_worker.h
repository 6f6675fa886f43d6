#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The EV charger's control pilot from its voltage: the edges of the ±12 V PWM (thresholds 1 V and
// -1 V), its duty cycle per 1 ms period and from that the current the charger offers (output 0),
// and the vehicle's state from the voltage levels (output 1).

#include "workers/worker_base.h"

class TWorkerDetectEdges;
class TWorkerEdgesToDutyCycle;
class TWorkerDutyCycleToEVChargerAvailableCurrent;
class TWorkerEVState;

class TWorkerEVChargerControlPilot : public TKXDataWorkerSIMO {
 public:
  TWorkerEVChargerControlPilot();
  ~TWorkerEVChargerControlPilot() override;

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult(int32_t nOutputIndex) override;

 protected:
  void DoProcess() override;

 private:
  ComPtr<TWorkerDetectEdges> FWorkerDetectEdges;
  ComPtr<TWorkerEdgesToDutyCycle> FWorkerEdgesToDutyCycle;
  ComPtr<TWorkerDutyCycleToEVChargerAvailableCurrent> FWorkerDutyCycleToEVChargerAvailableCurrent;
  ComPtr<TWorkerEVState> FWorkerEVState;
};
