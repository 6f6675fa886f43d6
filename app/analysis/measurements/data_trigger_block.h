#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the blocks that run a data-trigger measurement worker: one value per section of
// the input (all of it, between the first and last trigger, per period or per chunk). It shows
// the worker's trigger settings as its own stored items and keeps them visible only where the
// sections come from trigger positions in the single input.

#include "processing/workerblocks/custom_worker_miso.h"

class TCustomWorkerDataTrigger;

// What a measurement block of this family is called and shown as.
struct TDataTriggerBlockIdentity {
  uint32_t NameID;
  uint32_t DescriptionID;
  int32_t HelpContext;
  int32_t ImageIndex;
};

class TCustomWorkerDataTriggerMISO : public TCustomWorkerMISO {
 public:
  const TPublishedClass* PublishedClass() const override;
  TCustomWorkerDataTrigger* TriggerWorker() const;
  // The unit of the first source, the volt without one.
  QString GetLevelUnit();

 protected:
  TCustomWorkerDataTriggerMISO(IInterface* controller, const TWorkerClass<TKXDataWorkerMISO>& workerClass,
                               const TDataTriggerBlockIdentity& identity);

  // A stored block without its own mode works per chunk, as blocks did before the mode was stored.
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) override;

 private:
  void RegisterTriggerItems();
  void UpdateItemVisibility();
};

// The block of one worker class W.
template <class W>
TWorkerClass<TKXDataWorkerMISO> DataTriggerWorkerClass() {
  return [] { return ComPtr<TKXDataWorkerMISO>(NewObject<W>()); };
}
