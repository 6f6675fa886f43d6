#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The FlexRay decoder block: one differential bus channel in, the decoded frames out. Its items
// show the worker's settings, which it stores in its "FLRD" chunk.

#include "processing/workerblocks/custom_worker_siso.h"
#include "signals/processing_class_guids.h"

class TWorkerFlexRayDecoder;

class TIOFlexRayDecoder : public TCustomWorkerSISO {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOFlexRayDecoder;
  static constexpr const char* kClassName = "TIOFlexRayDecoder";

  explicit TIOFlexRayDecoder(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOFlexRayDecoder>(); }

  TWorkerFlexRayDecoder* FlexRayWorker() const { return FWorkerFlexRayDecoder; }

 protected:
  void CreateObjects() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  TWorkerFlexRayDecoder* FWorkerFlexRayDecoder;  // the block's worker, kept alive by it
};
