#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Limits every sample of a signal to the clip bounds (default -1 .. 1); NaN samples pass. The
// output range is the overlap of the source's range and the bounds.

#include "core/objects/shared_records.h"
#include "processing/selfcomputing/classic_block.h"
#include "signals/signal_interfaces.h"

class TIOClipper : public TBufferedMIMO, public virtual IClipper {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{D6E8AB04-403B-4C1F-8C06-220B9B418252}");
  static constexpr const char* kClassName = "TIOClipper";

  explicit TIOClipper(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOClipper>(); }
  const TPublishedClass* PublishedClass() const override;

  double GetMinLimit() override { return FClipBounds.rLow; }
  void SetMinLimit(double AValue) override { SetClipBounds(AValue, FClipBounds.rHigh); }
  double GetMaxLimit() override { return FClipBounds.rHigh; }
  void SetMaxLimit(double AValue) override { SetClipBounds(FClipBounds.rLow, AValue); }
  // Ignored unless rMin < rMax; new bounds recompute range and samples at once.
  void SetClipBounds(double rMin, double rMax) override;
  QVariant GetLimits() const;
  void SetLimits(const QVariant& value);
  QString GetLimitsUnit();

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void SourceConnected() override { ConnectClassicSource(); }
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  TBounds FClipBounds{-1, 1};
};
