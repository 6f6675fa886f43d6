#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Resampling by sample and hold: every output sample takes the input sample in effect at its
// position, so values repeat when the rate goes up and are picked when it goes down; nothing is
// computed, any element type is copied. For positioned input the last sample of a part is held
// across the gap to the next part of the stream and up to the end of the covered range.

#include "processing/resampling/resampling_method.h"

struct TWorkerResamplingMethodConstantCache {
  bool bValid = false;  // a value is held
  TKXVarType LastElementType = vtUndefined;
  double dLastGain = 1;
  double dLastOffset = 0;
  // The held value as one element of LastElementType; the array keeps the references it holds.
  ComPtr<IArrayNew> LastValue;
};

class TWorkerResamplingMethodConstant : public TCustomWorkerResamplingMethod {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{FF1289AA-6E46-4F2C-BD80-CD1084320E16}");  // not a text ID

  TWorkerResamplingMethodConstant() = default;
  ~TWorkerResamplingMethodConstant() override;
  QUuid ClassGUID() const override { return kClassGUID; }
  void InvalidateCache() override;
  const TWorkerResamplingMethodConstantCache& Cache() const { return FCache; }

  // AInput resampled by ARatio: AInput itself for 1, none on any failure.
  static TKXDataPtr Perform(const TKXDataPtr& AInput, double ARatio);

 protected:
  TKXVarType GetOutputElementType(TKXVarType AInputType, double AGain, double AOffset) override;
  int64_t ResampleArray(IArrayNew* AInput, const TKXDataPtr& APositions, IArrayNew* AOutput, double& AGain,
                        double& AOffset) override;
  // Equally spaced input fills every output it counts.
  bool WritesEveryOutput(bool APositioned) const override { return !APositioned; }

 private:
  // The held value as a number, and replacing it by a number of another type.
  double HeldValue() const;
  void SetHeldValue(TKXVarType AType, double AValue);

  TWorkerResamplingMethodConstantCache FCache;
};
