#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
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
  // The most frames DoProcess hands StoreValues at a time.
  static constexpr int32_t kRunFrames = 1024;
  // Converts a run of ACount frames AFrameSize bytes apart, in order, into values AValueSize bytes
  // apart from ADest on, as StoreValue does frame by frame; AStoredFrames receives the number in
  // the run of each frame a value came from. Gives the number of values. An extractor that reads
  // every frame's data at one place overrides it to hand the whole run to its expression.
  virtual int32_t StoreValues(const uint8_t* AFrames, int32_t AFrameSize, int32_t ACount, uint8_t* ADest,
                              int32_t AValueSize, int32_t* AStoredFrames);

  int64_t FCache = 0;  // the low index of the next output
};
