#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one-sided power spectral density of a time record in (unit)²/Hz: the selected samples
// (all, post- or pre-trigger), shortened to a power of two on request, windowed with a window
// normalised by its coherent gain (a sine keeps its power) and transformed by the math library.

#include "analysis/spectra/kept_dft_plan.h"
#include "graph/values/std_measurements.h"
#include "processing/selfcomputing/classic_block.h"
#include "signals/signal_enums.h"

#include <vector>

class TIOPSD : public TBufferedMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{2EAEA5DA-98C1-4497-9748-E0F41359E93D}");
  static constexpr const char* kClassName = "TIOPSD";

  explicit TIOPSD(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOPSD>(); }
  const TPublishedClass* PublishedClass() const override;

  TWindowType WindowType() const { return FWindowType; }
  void SetWindowType(TWindowType value);
  double WindowGaussianParamAlpha() const { return FWindowParam1; }
  void SetWindowGaussianParamAlpha(double value);
  bool LimitTo2Powers() const { return FLimitTo2Powers; }
  void SetLimitTo2Powers(bool value);
  TMeasurementDataRange MeasurementDataRange() const { return FMeasurementDataRange; }
  void SetMeasurementDataRange(TMeasurementDataRange value);

  bool Compatible(ISource* source) override;

 protected:
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void Recompute();
  void CalculateSpectrum(ISource* source);
  // The count samples from index start as physical values, weighted by the window: the source's
  // own Float64 samples when there is nothing to weigh and they are aligned like a copy, else a
  // copy in FSamples; null for a sample type the block does not read.
  const double* SelectedSamples(ISource* source, int64_t start, int64_t count);

  TWindowType FWindowType = wtRectangle;
  double FWindowParam1 = 0;
  bool FLimitTo2Powers = false;
  TMeasurementDataRange FMeasurementDataRange = mdrPostSamplesOnly;
  std::vector<double> FSamples;  // converted or weighted selection
  std::vector<double> FBins;     // complex pairs
  TKeptDFTPlan FPlan;
};
