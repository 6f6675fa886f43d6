/*
 * Declares two thin blocks that differ in the number of inputs: one for the autocorrelation, two
 * for the cross-correlation. Settings are not mirrored in the block but read and changed on its
 * worker.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The auto- and cross-correlation blocks of the signal graph: worker blocks that store their
// worker's algorithm and normalisation in an 8-byte chunk ("ACOR", "CCOR").

#include "processing/workerblocks/custom_worker_miso.h"
#include "processing/workerblocks/custom_worker_siso.h"

// Forward declarations keep the kernels and transform plans out of this header; code that uses a
// worker's members includes correlation_workers.h.
class TWorkerAutoCorrelate;
class TWorkerCrossCorrelate;

class TIOAutoCorrelate : public TCustomWorkerSISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{A533EF36-88C5-4BBF-9280-33B0CFF9A4C1}");
  static constexpr const char* kClassName = "TIOAutoCorrelate";
  explicit TIOAutoCorrelate(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOAutoCorrelate>(); }
  // Gives the block's own worker, not a copy: a setting changed through it is the one that gets
  // saved.
  TWorkerAutoCorrelate* CorrelationWorker() const;

 protected:
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
};

// The order of connection matters: the first source is A, and swapping the two mirrors the lags.
class TIOCrossCorrelate : public TCustomWorkerMISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{B33DF397-880E-4A94-8213-F66B0806049F}");
  static constexpr const char* kClassName = "TIOCrossCorrelate";
  explicit TIOCrossCorrelate(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOCrossCorrelate>(); }
  TWorkerCrossCorrelate* CorrelationWorker() const;

 protected:
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
};
