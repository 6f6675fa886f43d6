#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Maximum hold over the records of a signal, sample by sample, with an optional fall-off: a held
// value above the new one moves toward it by FallOffFactor per record. Integer records keep
// their raw type while nothing asks for values; otherwise the hold is kept as Float64 values.

#include "analysis/spectra/saver_worker.h"

class TCustomWorkerMinMaxDetector : public TCustomWorkerSaverSISO {
 public:
  // Interface of this area; no caller in the program yet.
  double FallOffFactor() const { return FFallOffFactor; }
  // Clamped to 0 .. 1; NaN is ignored.
  void SetFallOffFactor(double AValue);

 protected:
  TCustomWorkerMinMaxDetector() = default;
  ComPtr<IArrayNew> ProcessRecord(const ComPtr<IArrayNew>& AArray, double& AGain, double& AOffset) override;
  // Negative skips the record.
  virtual int32_t CheckRecord(const ComPtr<IArrayNew>& AArray, double AGain, double AOffset) = 0;
  // Folds AArray into AResult in place; may set the scaling to AResult's.
  virtual void ApplyRecord(const ComPtr<IArrayNew>& AArray, ComPtr<IArrayNew>& AResult, double& AGain,
                           double& AOffset) = 0;

  double FFallOffFactor = 0;

 private:
  bool CanReuseHeld(TKXVarType AType, double AGain, double AOffset) const;
};

class TWorkerMaxDetector : public TCustomWorkerMinMaxDetector {
 public:
  TWorkerMaxDetector() = default;

 protected:
  int32_t CheckRecord(const ComPtr<IArrayNew>&, double, double) override { return 0; }
  void ApplyRecord(const ComPtr<IArrayNew>& AArray, ComPtr<IArrayNew>& AResult, double& AGain,
                   double& AOffset) override;
};
