#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The raw waveform generator: one block of sine, triangle, square or noise samples per input,
// directly in a raw sample type. The input is the block's time base and, in frequency-modulation
// mode, the frequency of every sample (numeric values) or a linear sweep (linear data).
// Amplitude, offset, noise and range are in the units of the output elements.
// The phase in cycles of sample k, with f the frequencies in cycles per base unit and dt the
// base's delta: per-sample values advance it before each sample, phase + sum of f_i * dt for
// i <= k; a linear sweep (start f0, growth d per sample) gives k * (f0 + k * d / 2) * dt + phase.

#include "objectmodel/items/type_info.h"
#include "siggen/signal_block.h"
#include "siggen/signal_generator_types.h"
#include "workers/worker_base.h"

struct TSignalBlockSource;

class TWorkerSignalGeneratorRaw : public TKXDataWorkerSISO {
 public:
  TWorkerSignalGeneratorRaw();

  // Empty data of DataType over the shared default linear base; ranged when a range is set.
  TKXDataPtr GetEmptyResult() override;

  TGeneratorInputMode InputMode() const { return FInputMode; }
  void SetInputMode(TGeneratorInputMode AValue) { FInputMode = AValue; }
  bool AutoIncrementLow() const { return FAutoIncrementLow; }
  void SetAutoIncrementLow(bool AValue) { FAutoIncrementLow = AValue; }
  bool UseInputBaseLow() const { return FUseInputBaseLow; }
  void SetUseInputBaseLow(bool AValue) { FUseInputBaseLow = AValue; }
  bool UseInputBaseLength() const { return FUseInputBaseLength; }
  void SetUseInputBaseLength(bool AValue) { FUseInputBaseLength = AValue; }
  uint32_t DataFlagsExtra() const { return FDataFlagsExtra; }
  void SetDataFlagsExtra(uint32_t AValue) { FDataFlagsExtra = AValue; }
  int64_t LowIndex() const { return FLowIndex; }
  void SetLowIndex(int64_t AValue) { FLowIndex = AValue; }
  TKXVarType DataType() const { return FDataType; }
  void SetDataType(TKXVarType AValue) { FDataType = AValue; }
  int32_t DataLength() const { return FDataLength; }
  void SetDataLength(int32_t AValue) { FDataLength = AValue; }
  const QString& Unit_() const { return FUnit_; }
  void SetUnit_(const QString& AValue) { FUnit_ = AValue; }
  double RangeMin() const { return FRangeMin; }
  void SetRangeMin(double AValue) { FRangeMin = AValue; }
  double RangeMax() const { return FRangeMax; }
  void SetRangeMax(double AValue) { FRangeMax = AValue; }
  TSoftGeneratorSignalType SignalType() const { return FSignalType; }
  void SetSignalType(TSoftGeneratorSignalType AValue) { FSignalType = AValue; }
  double Frequency() const { return FFrequency; }
  void SetFrequency(double AValue) { FFrequency = AValue; }
  double Phase() const { return FPhase; }  // in periods at index 0
  void SetPhase(double AValue) { FPhase = AValue; }
  double Amplitude() const { return FAmplitude; }
  void SetAmplitude(double AValue) { FAmplitude = AValue; }
  double Offset() const { return FOffset; }
  void SetOffset(double AValue) { FOffset = AValue; }
  double Symmetry() const { return FSymmetry; }
  void SetSymmetry(double AValue) { FSymmetry = AValue; }
  // Interface of this area; no caller in the program yet.
  double NoiseAmplitude() const { return FNoiseAmplitude; }
  void SetNoiseAmplitude(double AValue) { FNoiseAmplitude = AValue; }

 protected:
  void DoProcess() override;

  TCacheSignalGeneratorRaw FCache;
  TGeneratorInputMode FInputMode = gimNoModulation;
  bool FAutoIncrementLow = false;
  bool FUseInputBaseLow = false;
  bool FUseInputBaseLength = false;
  uint32_t FDataFlagsExtra = 0;
  TKXDataPtr FBase;
  ComPtr<IKXDataLinear> FBaseLinear;
  double FBaseDelta = 0;
  int64_t FBaseTimeStamp = 0;
  int64_t FLowIndex = 0;
  TKXVarType FDataType = vtUndefined;
  int32_t FDataLength = 0;
  QString FUnit_;
  double FRangeMin = 0;
  double FRangeMax = 0;
  TSoftGeneratorSignalType FSignalType = sgstSine;
  double FFrequency = 0;
  double FPhase = 0;
  double FAmplitude = 0;
  double FOffset = 0;
  double FSymmetry = 0.5;
  double FNoiseAmplitude = 0;
  TSignalBlockSequence FBlocks;  // where the last block of the current time base ended

 private:
  // Takes ABase (which must be linear) as the time base; nothing changes for the current one.
  void SetBase(const TKXDataPtr& ABase);
  void SetBaseLinear(const ComPtr<IKXDataLinear>& ALinear);
  // Takes the time base from the input and fits the block, its frequency and modulation to it.
  TSignalBlockSource BlockSourceOf(const TKXDataPtr& input);
  bool IsRanged() const { return FRangeMin != 0 || FRangeMax != 0; }  // a NaN counts as set
};

// The description of TGeneratorInputMode, with its display texts.
PTypeInfo TypeInfoGeneratorInputMode();
