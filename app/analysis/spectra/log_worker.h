#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// y = Gain x log_Base(x) of a numeric signal, by default the decibels of an amplitude (Gain 20,
// Base 10). Works on the plain samples under any scaling, writes Float32 or Float64 after the
// input type, gives values that are not positive -1000, and derives unit and display range.

#include "workers/worker_base.h"

class TWorkerLog : public TKXDataWorkerSISO {
 public:
  // Values that mark a sample without a logarithm.
  static constexpr double kNoLogarithm = -1000;

  TWorkerLog() = default;
  static TKXDataPtr Perform(const TKXDataPtr& AData, double dGain, double dBase);

  double Base() const { return FBase; }
  // Only bases above 0 other than 1 are taken: base 1 has no logarithm.
  void SetBase(double AValue);
  double Gain() const { return FGain; }
  void SetGain(double AValue);

  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  QString OutputUnit(const QString& AInputUnit) const;

  double FBase = 10;
  double FGain = 20;
};
