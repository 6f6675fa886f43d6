#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The worker blocks around the value extractors: they offer the worker's extraction settings as
// their own stored interface items and show only those that matter for the chosen extractor,
// bit selection and converter. A per-bus block sets its worker class and says which frames it
// reads.

#include "processing/workerblocks/custom_worker_siso.h"

class TCustomWorkerValueExtractorEx;
struct TKxElementTypeInfo;

class TCustomValueExtractorIO : public TCustomWorkerSISO {
 public:
  virtual bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const = 0;

 protected:
  using TCustomWorkerSISO::TCustomWorkerSISO;
};

class TCustomValueExtractorExIO : public TCustomValueExtractorIO {
 public:
  void SettingsChanged(void* Sender) override;

 protected:
  TCustomValueExtractorExIO(IInterface* controller, const TWorkerClass<TKXDataWorkerSISO>& workerClass);
  void ConnectEvents() override;
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;
  virtual void UpdateIterfaceItems();
  TCustomWorkerValueExtractorEx* ExtractorWorker() const;
  // Registers a property of the worker, when it publishes one of that name, as a stored item.
  TKxPropertyObject* RegisterWorkerItem(const char* AName, uint32_t ATextId, int32_t ACategory, bool AIsSub);
};

class TCustomBasicValueExtractorIO : public TCustomValueExtractorExIO {
 protected:
  TCustomBasicValueExtractorIO(IInterface* controller, const TWorkerClass<TKXDataWorkerSISO>& workerClass);
};
