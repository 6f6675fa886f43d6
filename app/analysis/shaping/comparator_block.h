#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Compares every sample with a reference: in value mode the samples on the chosen side pass and
// the others become the reference (a one-sided limiter); in binary mode the comparison gives 1 or
// 0. A sample equal to the reference counts as higher; NaN fails both comparisons.

#include "analysis/shaping/shaping_types.h"
#include "processing/selfcomputing/classic_block.h"

class TIOComparator : public TBufferedMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{B96FB031-988E-43AC-B06E-803227B0EF89}");
  static constexpr const char* kClassName = "TIOComparator";

  explicit TIOComparator(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOComparator>(); }
  const TPublishedClass* PublishedClass() const override;

  TComparatorMode Mode() const { return FMode; }
  void SetMode(TComparatorMode value);
  // Interface of this area; no caller in the program yet.
  TComparatorComparison Comparison() const { return FComparison; }
  void SetComparison(TComparatorComparison value);
  double Reference() const { return FReference; }
  // Recomputes the samples; the output range follows at the source's next range change.
  void SetReference(double value);
  QString ReferenceUnit();

 protected:
  void CreateObjects() override;
  void SourceConnected() override { ConnectClassicSource(); }
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void NewData(ISource* source);
  void Recompute(uint32_t changes);

  TComparatorMode FMode = cmValue;
  TComparatorComparison FComparison = ccHigherThan;
  double FReference = 0;
};
