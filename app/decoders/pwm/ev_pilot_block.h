#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The EV charger control-pilot block: the pilot voltage in; the offered charging current and the
// vehicle's charging state out. It has no settings of its own.

#include "processing/workerblocks/custom_worker_simo.h"

class TIOEVChargerControlPilot : public TCustomWorkerSIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{7F7E778E-4B49-4E97-BD56-448CE98D5AC6}");
  static constexpr const char* kClassName = "TIOEVChargerControlPilot";

  explicit TIOEVChargerControlPilot(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOEVChargerControlPilot>(); }
};

// The texts of the charging states, as aliases of the enumeration's values.
void RegisterEVStateTexts();
