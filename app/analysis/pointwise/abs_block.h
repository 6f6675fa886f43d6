#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The absolute value of a signal: each sample with its sign bit cleared, so -0 gives +0 and a
// NaN stays NaN.

#include "processing/selfcomputing/classic_block.h"
#include "signals/signal_interfaces.h"

class TIOABS : public TBufferedMIMO, public virtual IABS {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{87858644-7E00-4048-AFA1-23CFD6359B8C}");
  static constexpr const char* kClassName = "TIOABS";

  explicit TIOABS(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOABS>(); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void SourceConnected() override { ConnectClassicSource(); }
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
};
