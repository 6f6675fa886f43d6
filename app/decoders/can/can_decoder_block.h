#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The CAN decoder block: one bus signal in, the decoded frames out. It publishes the chain's four
// settings as interface items and stores them in its "CAND" chunk.

#include "processing/workerblocks/custom_worker_siso.h"
#include "signals/decoder_interfaces.h"
#include "signals/processing_class_guids.h"

class TWorkerCANDecoder;

class TIOCANDecoder : public TCustomWorkerSISO, public virtual IIOCANDecoder {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOCANDecoder;
  static constexpr const char* kClassName = "TIOCANDecoder";

  explicit TIOCANDecoder(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOCANDecoder>(); }
  const TPublishedClass* PublishedClass() const override;

  TWorkerCANDecoder* CANWorker() const { return FWorkerCANDecoder; }
  // The unit of the first connected source, else the default unit.
  QString LevelUnit();

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void UnitsChanged();

  TWorkerCANDecoder* FWorkerCANDecoder;  // the block's worker, kept alive by it
};
