#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A sampled clock and a sampled data signal to the bits the data line carries at the chosen
// clock edges: an edge detector per signal, the common index base and the clocked sampler.

#include "decoders/synchronous/edges_to_boolean_worker.h"

class TWorkerDetectEdges;
class TWorkerSameIndexBase;

class TWorkerSynchronousDataDecoder : public TKXDataWorkerMIMO {
 public:
  TWorkerSynchronousDataDecoder();
  ~TWorkerSynchronousDataDecoder() override;

  // Thresholds of detector AIndex (0 the clock, 1 the data line); other indexes are ignored.
  double GetHighLevel(int32_t AIndex) const;
  double GetLowLevel(int32_t AIndex) const;
  void SetHighLevel(int32_t AIndex, double dHighLevel);
  void SetLowLevel(int32_t AIndex, double dLowLevel);
  void SetClockEdge(TEdgesToBooleanClockEdge value);

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult(int32_t nOutputIndex) override;

  // The two stages of Process, for a caller that runs the first a part ahead: both lines' edges
  // on their common index base, then the bits sampled at the clock edges into AOutputs.
  TKXDataList AlignedEdges(const TKXDataList& ALines);
  void SampleBits(const TKXDataList& AAligned, const TKXDataOutputList& AOutputs);

 protected:
  void DoProcess() override;

 private:
  static constexpr int32_t kLineCount = 2;
  ComPtr<TWorkerDetectEdges> FWorkerDetectEdges[kLineCount];
  ComPtr<TWorkerSameIndexBase> FWorkerSameIndexBase;
  ComPtr<TWorkerEdgesToBoolean> FWorkerEdgesToBoolean;
};
