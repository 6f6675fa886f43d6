#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A feeder block whose output publishes data sets, as sources of the newer kind do, for the
// blocks under test (and benchmarks) to connect to.

#include "signals/custom_mimo.h"
#include "workers/bridges/data_outputs.h"

class TFeederBlock : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0C9E1F6A-4B27-4D83-9A55-3E61B8D2C7F4}");
  static constexpr const char* kClassName = "TFeederBlock";
  explicit TFeederBlock(IInterface* controller) : TCustomMIMO(controller) {
    InsertOutput(NewObject<TKXDataOutputDual>(this));
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TFeederBlock>(); }
  TKXDataOutputDual* Output() const { return static_cast<TKXDataOutputDual*>(GetOutputObj(0)); }
  ISource* Source() { return GetOutput(0).get(); }
  void Feed(const TKXDataPtr& data) { Output()->SetNewData(data); }
};
