#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Integrates a signal over its x axis: each sample is the running sum of the samples times their
// distance, continued across the parts of a stream. A pole frequency above 0 makes the sum leak,
// so that a DC offset does not run away; spectra integrate over their bins without one.

#include "processing/selfcomputing/classic_block.h"
#include "signals/signal_interfaces.h"

class TIOIntegrate : public TBufferedMIMO, public virtual IIntegrate {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{E0EDEA77-DF80-4DFE-8E5A-A1D69C96578B}");
  static constexpr const char* kClassName = "TIOIntegrate";

  explicit TIOIntegrate(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOIntegrate>(); }
  const TPublishedClass* PublishedClass() const override;

  double PoleFrequency() const { return FPoleFrequency; }
  // Outside the time domain the pole stays at 0; a new pole integrates the record anew.
  void SetPoleFrequency(double value);
  bool Compatible(ISource* source) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void InitObjects() override;
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void NewData(ISource* source);

  double FLastSum = 0;
  double FPoleFrequency = 1;
};
