#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A dressed property forwarder that shows the contained value scaled by a further factor and in
// another unit. Only the attributes that the user interface reads change: the value written
// and read stays the contained property's native value.

#include "coregui/uibase/property_forwarder_alias.h"

class TKxPropertyForwarderGainOffset : public TKxPropertyForwarderAlias {
 public:
  using TKxPropertyForwarderAlias::TKxPropertyForwarderAlias;

  double Gain() const { return FGain; }
  void SetGain(double value) { FGain = value; }
  const QString& Unit_() const { return FUnit; }
  void SetUnit_(const QString& value) { FUnit = value; }

  // The contained attributes themselves while nothing is dressed, else a fresh copy per request
  // with "Gain" multiplied and "Unit" replaced, so later changes of the others show through.
  ComPtr<IKxAttributeList> GetAttributeList() override;

 private:
  double FGain = 1.0;
  QString FUnit;
};
