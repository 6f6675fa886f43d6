#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The pulse (encoder) decoder block: the A and B signals of an incremental encoder and optionally
// its Z and home signals in, the position count out, scaled as set. The settings are stored in
// the "PLSD" chunk, whose older, shorter forms load too.

#include "processing/workerblocks/custom_worker_miso.h"

#include "signals/processing_class_guids.h"

class TWorkerPulseDecoder;

class TIOPulseDecoder : public TCustomWorkerMISO {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOPulseDecoder;
  static constexpr const char* kClassName = "TIOPulseDecoder";

  explicit TIOPulseDecoder(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOPulseDecoder>(); }
  const TPublishedClass* PublishedClass() const override;

  TWorkerPulseDecoder* PulseWorker() const { return FWorkerPulseDecoder; }
  // With more than one source: exchanges A and B and counts again.
  void SwapInputs();
  // The unit of the source of an input; empty while it is not connected.
  QString InputUnit(int32_t index);
  QString OutputUnit();

 protected:
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  void WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void UpdateItems();
  void ReannounceSources();
  void InputUnitChanged(int32_t index);

  TWorkerPulseDecoder* FWorkerPulseDecoder;
};
