#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Resampling by the mean over each output sample's interval when the rate goes down, input
// samples that straddle a boundary split by their overlap; otherwise the linear method.

#include "analysis/resampling/linear_resampling.h"

class TWorkerResamplingMethodAverage : public TWorkerResamplingMethodLinear {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{158659B3-08F9-4236-8AE2-9D19569EE450}");

  TWorkerResamplingMethodAverage() = default;
  QUuid ClassGUID() const override { return kClassGUID; }

 protected:
  bool Averages() const override { return FRatio < 1; }
};
