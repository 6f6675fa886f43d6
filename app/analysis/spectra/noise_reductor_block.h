#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Cleans a periodic time record: finds its fundamental, shortens the record to a whole number
// of periods, keeps the spectral bins of the fundamental and of the harmonics that stand out of
// their local noise floor by NoiseDiff dB, and transforms back. The output is the record rebuilt
// from those bins plus its mean; its length is the shortened length.

#include "analysis/spectra/kept_dft_plan.h"
#include "analysis/spectra/kept_length_transforms.h"
#include "processing/selfcomputing/classic_block.h"

#include <vector>

class TIONoiseReductor : public TBufferedMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{B782695C-26F9-4B68-9BC1-8F29E6212A4D}");
  static constexpr const char* kClassName = "TIONoiseReductor";

  explicit TIONoiseReductor(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIONoiseReductor>(); }
  const TPublishedClass* PublishedClass() const override;

  const QString& Status() const { return FStatus; }
  int32_t NoiseDiff() const { return FNoiseDiff; }
  void SetNoiseDiff(int32_t value);
  // The bins kept by the last successful computation, ascending.
  const std::vector<int64_t>& KeptBins() const { return FKept; }
  // The record lengths the last length search transformed, in order.
  const std::vector<int64_t>& SearchedLengths() const { return FSearchedLengths; }
  // How many forward and inverse DFT plans the block has made.
  int32_t PlansCreated() const { return FTransforms.PlansCreated() + FInversePlan.Created(); }

  static QString StatusNoResult();
  static QString StatusFundamentalTooLow();
  static QString StatusSuccess();

  bool Compatible(ISource* source) override;

 protected:
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void SetStatus(const QString& value);
  void NewData(ISource* source);
  void Compute(const double* samples, int64_t size);
  // The record length at which the fundamental falls on a bin.
  int64_t SearchLength(const double* samples, int64_t size);
  // Removes the mean of samples[0 .. n-1] into FDataReal and returns it.
  double RemoveMean(const double* samples, int64_t n);
  void SelectHarmonics(int64_t peak, double peakMag, int64_t bins);

  QString FStatus;
  int32_t FNoiseDiff = 6;
  int32_t FPeakBinSearchBandwidth = 3;
  std::vector<double> FDataReal;
  std::vector<double> FDataComplex;  // complex pairs
  std::vector<int64_t> FKept;
  std::vector<int64_t> FSearchedLengths;
  TKeptLengthTransforms FTransforms;  // window and forward plan per length
  TKeptDFTPlan FInversePlan;
};
