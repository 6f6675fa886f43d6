#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Resampling by straight-line interpolation between the two input samples around each output
// position; positioned input comes out on an even grid. The last sample of a part is carried
// into the next one, so the seam between parts is interpolated like any other interval.

#include "analysis/resampling/resampling_kernels.h"

class TWorkerResamplingMethodLinear : public TCustomWorkerResamplingMethod {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{C2448324-AA65-428B-A778-CF9F358F6663}");

  TWorkerResamplingMethodLinear() = default;
  QUuid ClassGUID() const override { return kClassGUID; }
  void InvalidateCache() override;
  const TWorkerResamplingMethodLinearCache& Cache() const { return FCache; }

 protected:
  // Float32 for inputs of up to 16 bits and Float32, unless the stream carried a wider type.
  TKXVarType GetOutputElementType(TKXVarType AInputType, double AGain, double AOffset) override;
  int64_t ResampleArray(IArrayNew* AInput, const TKXDataPtr& APositions, IArrayNew* AOutput, double& AGain,
                        double& AOffset) override;
  // The count the kernels of a linear base give; the capacity for positioned input.
  int64_t OutputCapacity(int64_t ALow, int64_t ALength, int64_t AFirst, bool APositioned, int64_t ACapacity) override;
  // The kernels of a linear base write their outputs in order, the positioned ones may add to
  // slots they have not set.
  bool WritesEveryOutput(bool APositioned) const override { return !APositioned; }
  // Whether the averaging kernels run instead of the interpolating ones.
  virtual bool Averages() const { return false; }

  TWorkerResamplingMethodLinearCache FCache;
};
