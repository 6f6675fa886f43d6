#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the blocks whose output is one measured value per record of their input rather
// than a signal: the output holds that one value, or nothing.

#include "signals/custom_mimo.h"

class TCustomMeasurementIO : public TCustomMIMO {
 public:
  int64_t GetOutputDataSize(TCustomOutput* output) override { return FHasData ? 1 : 0; }
  // Only 0 and 1 are sizes of a measured value.
  bool SetOutputDataSize(TCustomOutput* output, int64_t size) override;
  void* GetOutputDataPointer(TCustomOutput* output) override { return FHasData ? &FData : nullptr; }
  bool HasValue() const { return FHasData; }
  double Value() const { return FData; }

 protected:
  using TCustomMIMO::TCustomMIMO;
  void SetValue(double x);
  void ClearValue();
  // The unit of source i; the empty unit without one.
  QString GetUnitByIndex(int32_t i);

 private:
  double FData = 0;
  bool FHasData = false;
};
