#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The resample block of the signal graph: its source's data brought to another sample rate by
// the resampling worker, by ratio or to an output sample frequency, with the method the user
// picks from the program's list. Its settings are stored in the chunk "RSET".

#include "analysis/resampling/resample_worker.h"
#include "processing/workerblocks/custom_worker_siso.h"

// A set of TResampleMode values, bit n for mode n.
using TResampleModes = uint32_t;
PTypeInfo TypeInfoResampleModes();

class TIOResample : public TCustomWorkerSISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{E84B30B3-DB8E-4F5A-9D93-FCC591B0A710}");
  static constexpr const char* kClassName = "TIOResample";

  explicit TIOResample(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOResample>(); }
  const TPublishedClass* PublishedClass() const override;

  TWorkerResample* WorkerResample() const { return FWorkerResample; }
  // The name text ID of the worker's method; a value that no listed method carries is ignored.
  uint32_t GetMethodUp() const { return FMethodUp; }
  void SetMethodUp(uint32_t AValue);
  TResampleModes GetModes() const { return FModes; }
  void SetModes(TResampleModes AValue) { FModes = AValue; }

 protected:
  void WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void UpdateMethodUp();
  void UpdateModeItems();

  TWorkerResample* FWorkerResample;  // the block's worker, kept alive by it
  uint32_t FMethodUp = 0;
  TResampleModes FModes;
};
