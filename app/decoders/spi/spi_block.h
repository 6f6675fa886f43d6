#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The SPI decoder block: a clock and one data line in, the decoded words out. It publishes the
// worker's settings and the word builder's as interface items and stores them in its "SPIS"
// chunk, whose first 28 bytes are an older form with one threshold pair for both lines.

#include "decoders/edges/two_line_decoder_block.h"
#include "signals/decoder_interfaces.h"
#include "signals/processing_class_guids.h"

class TWorkerSPI;

class TIOSPI : public TTwoLineDecoderBlock, public virtual IIOSPI {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOSPI;
  static constexpr const char* kClassName = "TIOSPI";

  explicit TIOSPI(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOSPI>(); }
  const TPublishedClass* PublishedClass() const override;

  TWorkerSPI* SPIWorker() const { return FWorkerSPI; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  TWorkerSPI* FWorkerSPI;  // the block's worker, kept alive by it
};
