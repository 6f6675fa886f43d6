#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The classic product of up to 32 signals: each input is a factor, or a divisor when its mask
// bit is set, at the positions of the fastest input. A divisor product of 0 gives 1e15.

#include "processing/math/custom_math.h"
#include "signals/processing_class_guids.h"

class TIOMultiplyDivide : public TCustomMath, public virtual IMultiplyDivide {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOMultiplyDivide;
  static constexpr const char* kClassName = "TIOMultiplyDivide";
  static constexpr double kReciprocalOfZero = 1e15;

  explicit TIOMultiplyDivide(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOMultiplyDivide>(); }
  void SetOperationMask(uint32_t AValue) override { TCustomMath::SetOperationMask(AValue); }
  uint32_t GetOperationMask() override { return TCustomMath::GetOperationMask(); }

  // "( c / ( a * b ) )": the factors' names over the divisors' names.
  QString GetSourcesName(int32_t nDepth, TNameFlags options) override;
  const std::vector<double>& Data() const { return FData; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  bool Compute(uint32_t& AFlags) override;
  void Calculate() override;

 private:
  bool IsDivisor(int32_t index) const { return (FOperationMask >> index) & 1; }
  void UpdateRange();
  QString CombinedUnit();
};
