#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The signal generator in value units: sine, triangle, square or noise with a value range,
// amplitude, offset and noise in the units a user thinks in, while the samples are generated as
// raw integers of a resolution or raw range, the way an instrument delivers them, and shown
// through the gain and offset that turn them back into values (value = raw x gain + offset).

#include "siggen/workers/signal_generator_raw.h"

class TWorkerSignalGenerator : public TKXDataWorkerSISO {
 public:
  TWorkerSignalGenerator();

  TKXDataPtr GetEmptyResult() override;
  // The name the range errors carry; a derived generator gives its own.
  virtual QString ClassName() const { return QStringLiteral("TWorkerSignalGenerator"); }

  const ComPtr<TWorkerSignalGeneratorRaw>& WorkerSignalGeneratorRaw() const { return FWorkerSignalGeneratorRaw; }
  int32_t Resolution() const { return FResolution; }
  void SetResolution(int32_t AValue) { FResolution = AValue; }
  int64_t RawMin() const { return FRawMin; }
  void SetRawMin(int64_t AValue) { FRawMin = AValue; }
  int64_t RawMax() const { return FRawMax; }
  void SetRawMax(int64_t AValue) { FRawMax = AValue; }
  bool IsRangeMaxReachable() const { return FIsRangeMaxReachable; }
  void SetIsRangeMaxReachable(bool AValue) { FIsRangeMaxReachable = AValue; }
  const QString& Unit_() const { return FUnit_; }
  void SetUnit_(const QString& AValue) { FUnit_ = AValue; }
  bool AutoDetermineRange() const { return FAutoDetermineRange; }
  void SetAutoDetermineRange(bool AValue) { FAutoDetermineRange = AValue; }
  double RangeMin() const { return FRangeMin; }
  void SetRangeMin(double AValue) { FRangeMin = AValue; }
  double RangeMax() const { return FRangeMax; }
  void SetRangeMax(double AValue) { FRangeMax = AValue; }
  double Amplitude() const { return FAmplitude; }
  void SetAmplitude(double AValue) { FAmplitude = AValue; }
  double Offset() const { return FOffset; }
  void SetOffset(double AValue) { FOffset = AValue; }
  // Interface of this area; no caller in the program yet.
  double NoiseAmplitude() const { return FNoiseAmplitude; }
  void SetNoiseAmplitude(double AValue) { FNoiseAmplitude = AValue; }

  // Kept by the raw generator.
  TGeneratorInputMode InputMode() const { return FWorkerSignalGeneratorRaw->InputMode(); }
  void SetInputMode(TGeneratorInputMode AValue) { FWorkerSignalGeneratorRaw->SetInputMode(AValue); }
  bool AutoIncrementLow() const { return FWorkerSignalGeneratorRaw->AutoIncrementLow(); }
  void SetAutoIncrementLow(bool AValue) { FWorkerSignalGeneratorRaw->SetAutoIncrementLow(AValue); }
  bool UseInputBaseLow() const { return FWorkerSignalGeneratorRaw->UseInputBaseLow(); }
  void SetUseInputBaseLow(bool AValue) { FWorkerSignalGeneratorRaw->SetUseInputBaseLow(AValue); }
  bool UseInputBaseLength() const { return FWorkerSignalGeneratorRaw->UseInputBaseLength(); }
  void SetUseInputBaseLength(bool AValue) { FWorkerSignalGeneratorRaw->SetUseInputBaseLength(AValue); }
  uint32_t DataFlagsExtra() const { return FWorkerSignalGeneratorRaw->DataFlagsExtra(); }
  void SetDataFlagsExtra(uint32_t AValue) { FWorkerSignalGeneratorRaw->SetDataFlagsExtra(AValue); }
  int64_t LowIndex() const { return FWorkerSignalGeneratorRaw->LowIndex(); }
  void SetLowIndex(int64_t AValue) { FWorkerSignalGeneratorRaw->SetLowIndex(AValue); }
  int32_t DataLength() const { return FWorkerSignalGeneratorRaw->DataLength(); }
  void SetDataLength(int32_t AValue) { FWorkerSignalGeneratorRaw->SetDataLength(AValue); }
  TSoftGeneratorSignalType SignalType() const { return FWorkerSignalGeneratorRaw->SignalType(); }
  void SetSignalType(TSoftGeneratorSignalType AValue) { FWorkerSignalGeneratorRaw->SetSignalType(AValue); }
  double Frequency() const { return FWorkerSignalGeneratorRaw->Frequency(); }
  void SetFrequency(double AValue) { FWorkerSignalGeneratorRaw->SetFrequency(AValue); }
  double Phase() const { return FWorkerSignalGeneratorRaw->Phase(); }
  void SetPhase(double AValue) { FWorkerSignalGeneratorRaw->SetPhase(AValue); }
  double Symmetry() const { return FWorkerSignalGeneratorRaw->Symmetry(); }
  void SetSymmetry(double AValue) { FWorkerSignalGeneratorRaw->SetSymmetry(AValue); }

 protected:
  void DoProcess() override;

  ComPtr<TWorkerSignalGeneratorRaw> FWorkerSignalGeneratorRaw;
  int32_t FResolution = 0;
  int64_t FRawMin = 0;
  int64_t FRawMax = 0;
  bool FIsRangeMaxReachable = true;
  QString FUnit_;
  bool FAutoDetermineRange = false;
  double FRangeMin = 0;
  double FRangeMax = 0;
  double FAmplitude = 0;
  double FOffset = 0;
  double FNoiseAmplitude = 0;

 private:
  struct TScaling {
    double gain, offset;
    bool Scales() const { return gain != 1 || offset != 0; }
  };
  // Sets the raw generator's type, range, unit and levels for the current settings.
  TScaling PrepareRawGenerator();
  TKXDataPtr Scaled(const TKXDataPtr& ARaw, const TScaling& AScaling) const;
};
