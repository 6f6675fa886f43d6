#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Puts decoded elements on the sample positions of their sections: the section base of a data
// set is replaced by an index base with one position per element, at the begin or end of its
// section or at a fraction in between. The block stores its two settings as INI text.

#include "objectmodel/items/published_class.h"
#include "processing/workerblocks/custom_worker_siso.h"
#include "workers/worker_base.h"

class TWorkerBaseSectionToIndex : public TKXDataWorkerSISO, public TPublishedObject {
 public:
  TWorkerBaseSectionToIndex() = default;
  const TPublishedClass* PublishedClass() const override;

  bool Continuous() const { return FContinuous; }
  void SetContinuous(bool value);
  double Position() const { return FPosition; }
  // Values outside 0..1 (NaN too) are ignored.
  void SetPosition(double value);

  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  bool FContinuous = true;
  double FPosition = 0;
};

class TIOBaseSectionToIndex : public TCustomWorkerSISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{2FC678E4-1AA4-4753-B38C-5B6AC20CC5AE}");
  static constexpr const char* kClassName = "TIOBaseSectionToIndex";

  explicit TIOBaseSectionToIndex(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOBaseSectionToIndex>(); }
  TWorkerBaseSectionToIndex* IndexWorker() const { return FWorkerBaseSectionToIndex; }

 protected:
  void CreateObjects() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  TWorkerBaseSectionToIndex* FWorkerBaseSectionToIndex;  // the block's worker, kept alive by it
};
