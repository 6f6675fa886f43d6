#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The older cable coupling of instruments: whether the coupling connection has a data-OK input
// and whether it is used. Descendants decide where the choice lives.

#include "core/objects/interfaced_object.h"
#include "signals/settings/instrument_interfaces.h"

class TCustomClassicCoupling : public TOwnInterfacedObject, public ICoupling {
 public:
  using TOwnInterfacedObject::TOwnInterfacedObject;
  bool GetHasDataOKIn() override { return true; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

// Keeps the choice in memory (the demo instrument's coupling).
class TDummyClassicCoupling : public TCustomClassicCoupling {
 public:
  using TCustomClassicCoupling::TCustomClassicCoupling;
  bool GetUseDataOKIn() override { return FUseDataOKIn; }
  void SetUseDataOKIn(bool value) override { FUseDataOKIn = value; }

 private:
  bool FUseDataOKIn = false;
};
