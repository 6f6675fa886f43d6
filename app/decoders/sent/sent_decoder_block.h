#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The SENT decoder block: one SENT sensor line in, its fast-channel frames and serial messages
// out, with the settings of the decoder chain as interface items and in the "SNTD" chunk.

#include "processing/workerblocks/custom_worker_siso.h"

#include "signals/processing_class_guids.h"

class TWorkerSENTDecoder;

class TIOSENTDecoder : public TCustomWorkerSISO {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOSENTDecoder;
  static constexpr const char* kClassName = "TIOSENTDecoder";

  explicit TIOSENTDecoder(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOSENTDecoder>(); }
  const TPublishedClass* PublishedClass() const override;

  TWorkerSENTDecoder* SENTWorker() const { return FWorkerSENTDecoder; }
  // The unit of the first connected source, else the empty unit.
  QString LevelUnit();

 protected:
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void UnitsChanged();

  TWorkerSENTDecoder* FWorkerSENTDecoder;
};
