#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The I2C decoder block: SCL and SDA in, the decoded messages out. It publishes the chain's
// settings as interface items and stores them in its "I2CD" chunk.

#include "decoders/edges/two_line_decoder_block.h"
#include "signals/decoder_interfaces.h"
#include "signals/processing_class_guids.h"

class TWorkerI2CDecoder;

class TIOI2CAnalyzer : public TTwoLineDecoderBlock, public virtual IIOI2CAnalyzer {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOI2CAnalyzer;
  static constexpr const char* kClassName = "TIOI2CAnalyzer";

  explicit TIOI2CAnalyzer(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOI2CAnalyzer>(); }
  const TPublishedClass* PublishedClass() const override;

  TWorkerI2CDecoder* I2CWorker() const { return FWorkerI2CDecoder; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  TWorkerI2CDecoder* FWorkerI2CDecoder;  // the block's worker, kept alive by it
};
