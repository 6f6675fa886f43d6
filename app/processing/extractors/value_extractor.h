#pragma once
// The base of the value extractors: turns decoded bus frames (one record per element, over a
// base of sections that say where each frame lies) into one typed sample per frame, placed at
// the frame's start position. Which frames it reads and how a frame becomes a value is left to
// the subclasses. Parts of a stream continue the output index.

#include "workers/worker_base.h"

class IKXDataFactory;
struct TKxElementTypeInfo;

class TCustomWorkerValueExtractor : public TKXDataWorkerSISO {
 public:
  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;
  // Whether frames of that record type can be read.
  virtual bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const = 0;

 protected:
  TCustomWorkerValueExtractor() = default;
  void DoProcess() override;

  virtual QString GetValueUnit() { return kUnknownUnit; }
  virtual const TKxElementTypeInfo* GetValueTypeInfo() = 0;
  // With the first frame, before any frame is stored; only when there is one.
  virtual void BeginExtraction(const void* AFirstElement) {}
  virtual void EndExtraction(IKXDataFactory* AValues, IKXDataFactory* AIndices) {}
  // Converts one frame into the value at ADest; false skips the frame.
  virtual bool StoreValue(const void* AElement, void* ADest) = 0;

  int64_t FCache = 0;  // the low index of the next output
};
