#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The square root of a signal: positive samples give their root, all others (NaN too) 0; the
// unit is the root of the source's unit.

#include "processing/selfcomputing/classic_block.h"

class TIOSqrt : public TBufferedMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{F51D5228-3BCB-4B14-AA4D-D2F4469E876E}");
  static constexpr const char* kClassName = "TIOSqrt";

  explicit TIOSqrt(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOSqrt>(); }

 protected:
  void SourceConnected() override { ConnectClassicSource(); }
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
};
