#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The classic sum of up to 32 signals: each input is added, or subtracted when its mask bit is
// set, at the positions of the fastest input.

#include "processing/math/custom_math.h"
#include "signals/processing_class_guids.h"

class TIOAddSubtract : public TCustomMath, public virtual IAddSubtract {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOAddSubtract;
  static constexpr const char* kClassName = "TIOAddSubtract";

  explicit TIOAddSubtract(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOAddSubtract>(); }
  void SetOperationMask(uint32_t AValue) override { TCustomMath::SetOperationMask(AValue); }
  uint32_t GetOperationMask() override { return TCustomMath::GetOperationMask(); }

  bool Compatible(ISource* source) override;
  // "( a - b + c )": the inputs' names with their operations.
  QString GetSourcesName(int32_t nDepth, TNameFlags options) override;
  const std::vector<double>& Data() const { return FData; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  bool Compute(uint32_t& AFlags) override;
  void Calculate() override;

 private:
  void UpdateRange();
};
