#pragma once
// A feeder block whose output publishes data sets, as sources of the newer kind do, for the
// blocks under test to connect to.

#include "data/tests/data_test_helpers.h"
#include "signals/custom_mimo.h"
#include "workers/bridges/data_outputs.h"
#include "signals/tests/hide_at_end.h"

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

inline TKXDataPtr Samples(std::vector<double> values, uint32_t flags = kDataFinal) {
  return NumericOf(vtFloat64, values, 0, LinearBase(), flags);
}

inline ComPtr<TFeederBlock> Feeder(const TKXDataPtr& data = nullptr) {
  ComPtr<TFeederBlock> feeder = MakeForThisTest<TFeederBlock>(nullptr);
  if (data) feeder->Feed(data);
  return feeder;
}
