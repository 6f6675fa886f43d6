#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Scales a data set: Gain * (input + InputOffset) + OutputOffset, as a scaled view of the input
// so that no sample is copied. The input offset can be neutralised (minus the mean) on the
// coming computations; on spectra the gain can turn into 1 / bin width, giving a density.

#include "processing/selfcomputing/gain_offset.h"
#include "workers/worker_base.h"

class TWorkerGainOffset : public TKXDataWorkerSISO {
 public:
  TWorkerGainOffset();

  double InputOffset() const { return FInputOffset; }
  void SetInputOffset(double value);
  double OutputOffset() const { return FOutputOffset; }
  void SetOutputOffset(double value);
  double Gain() const { return FGain; }
  void SetGain(double value);
  uint32_t AutoNeutralizeCount() const { return FAutoNeutralizeCount; }
  void SetAutoNeutralizeCount(uint32_t value);
  TAutoGainSetting AutoGain() const { return FAutoGain; }
  void SetAutoGain(TAutoGainSetting value);
  QString Unit() const { return FUnit_; }
  void SetUnit(const QString& value) { FUnit_ = value; }

  // InputOffset := minus the mean of the input's samples.
  void NeutralizeInputOffset(const TKXDataPtr& AInput);
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  void SetDouble(double& field, double value, const char* name);

  double FInputOffset = 0;
  double FOutputOffset = 0;
  double FGain = 1;
  uint32_t FAutoNeutralizeCount = 0;
  TAutoGainSetting FAutoGain = agOff;
  QString FUnit_;
};
