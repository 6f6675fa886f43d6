#pragma once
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
  // Runs the averaging kernels instead of the interpolating ones when AAverage is set.
  int64_t ResampleWith(bool AAverage, IArrayNew* AInput, const TKXDataPtr& APositions, IArrayNew* AOutput,
                       double& AGain, double& AOffset);

  TWorkerResamplingMethodLinearCache FCache;
};
