#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The CAN decoder chain: level detection with hysteresis, splitting into frames at idle gaps of
// more than eight bit times, bit sampling with resynchronisation on every edge, destuffing and
// frame decoding into TCANMessage records; a bit in doubt (a sample point on an edge) is read
// where its frame checks. High is dominant. The threshold and hysteresis can be found from the
// first data of every stream.

#include "objectmodel/items/published_class.h"
#include "workers/leading_samples.h"
#include "workers/staged_decoder.h"
#include "workers/worker_base.h"

class TWorkerDetectLevels;
class TWorkerSplitSections;
class TWorkerSectionToBitsReSync;
class TWorkerDestuffBits;
class TWorkerDecodeBitsCAN;

class TWorkerCANDecoder : public TKXDataWorkerSISO,
                          public TPublishedObject,
                          public IStagedDecoder,
                          public ILeadingSamples {
 public:
  TWorkerCANDecoder();
  ~TWorkerCANDecoder() override;
  const TPublishedClass* PublishedClass() const override;

  double Level() const;
  double Hysteresis() const;
  bool AutoDetectLevels() const { return FAutoDetectLevels; }
  double BitRate() const { return FBitRate; }
  // Sets the level detector's two levels: both are checked before either is written.
  void SetLevels(double ALevel, double AHysteresis);
  void SetLevel(double value);
  void SetHysteresis(double value);  // negative and NaN values are ignored
  void SetAutoDetectLevels(bool value);
  void SetBitRate(double value);  // values below 0.001 and NaN are ignored

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

  // The line's runs, levels found and applied as Process does; then the frames of those runs.
  TKXDataList PrepareLines(const TKXDataList& ALines) override;
  TKXDataPtr DecodePrepared(const TKXDataList& APrepared) override;

  // The line's levels, as Process would find them in a first part of its leading samples.
  bool AwaitsLeadingSamples(int32_t ALine) const override;
  void TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) override;

 protected:
  void DoProcess() override;
  void DoPropertyChanged(const QString&) override {}

 private:
  void DetectLevelsOf(const TKXDataPtr& AInput);
  TKXDataPtr FindRuns(const TKXDataPtr& AInput);
  TKXDataPtr FramesOf(const TKXDataPtr& runs);

  bool FAutoDetectLevels = false;
  TSettledDetection FLevels;
  double FBitRate = 0;
  ComPtr<TWorkerDetectLevels> FWorkerDetectLevels;
  ComPtr<TWorkerSplitSections> FWorkerSplitSections;
  ComPtr<TWorkerSectionToBitsReSync> FWorkerSectionToBits;
  ComPtr<TWorkerDestuffBits> FWorkerDestuffBits;
  ComPtr<TWorkerDecodeBitsCAN> FWorkerDecodeBitsCAN;
};
