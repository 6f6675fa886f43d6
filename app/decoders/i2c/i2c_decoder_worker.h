#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Two sampled lines, SCL and SDA, to I2C messages: an edge detector per line with its own
// switching level and hysteresis (found from the data when asked), the common index base and
// the I2C engine. Noise is rejected only by the hysteresis.

#include "decoders/edges/paired_byte_edges.h"
#include "objectmodel/items/published_class.h"
#include "workers/leading_samples.h"
#include "workers/staged_decoder.h"
#include "workers/worker_base.h"

class TWorkerDetectEdges;
class TWorkerSameIndexBase;
class TWorkerEdgesToI2C;

class TWorkerI2CDecoder : public TKXDataWorkerMISO,
                          public TPublishedObject,
                          public IStagedDecoder,
                          public ILeadingSamples {
 public:
  TWorkerI2CDecoder();
  ~TWorkerI2CDecoder() override;
  const TPublishedClass* PublishedClass() const override;

  double LevelSCL() const { return Level(0); }
  double LevelSDA() const { return Level(1); }
  double HysteresisSCL() const { return Hysteresis(0); }
  double HysteresisSDA() const { return Hysteresis(1); }
  void SetLevelSCL(double value) { SetLevel(0, value); }
  void SetLevelSDA(double value) { SetLevel(1, value); }
  void SetHysteresisSCL(double value) { SetHysteresis(0, value); }
  void SetHysteresisSDA(double value) { SetHysteresis(1, value); }
  bool AutoDetectLevels() const { return FAutoDetectLevels; }
  void SetAutoDetectLevels(bool value);
  bool IgnoreTenBitAddressing() const;
  void SetIgnoreTenBitAddressing(bool value);
  // Whether both lines come in every call, of byte samples and each over the same samples, as
  // the channels of a logic capture do: their edges and common base are then found in one pass
  // (TPairedByteEdges), in the first stage's two steps. Lines given otherwise raise
  // EKXDUnsupportedInputData. Off by default: the graph's blocks give the decoder one line at a
  // time. Switching it starts a new stream.
  bool PairedByteLines() const { return FPairedByteLines; }
  void SetPairedByteLines(bool value);

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

  // Both lines' edges on a common index base, levels found as Process finds them; then the
  // messages of those edges. The first stage in two steps: each line's edges, then their merge
  // on the common index base.
  TKXDataList PrepareLines(const TKXDataList& ALines) override;
  TKXDataPtr DecodePrepared(const TKXDataList& APrepared) override;
  int32_t PrepareStepCount() const override { return 2; }
  TKXDataList PrepareStep(int32_t AStep, const TKXDataList& AIn) override;

  // A line's levels (0 SCL, 1 SDA), as Process would find them in a first part of its leading
  // samples.
  bool AwaitsLeadingSamples(int32_t ALine) const override;
  void TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) override;

 protected:
  void DoProcess() override;

 private:
  struct TLine {
    ComPtr<TWorkerDetectEdges> Detector;
    TSettledDetection Levels;
  };
  double Level(int32_t ALine) const;
  double Hysteresis(int32_t ALine) const;
  void SetLevel(int32_t ALine, double value);
  void SetHysteresis(int32_t ALine, double value);
  void SetLevelAndHysteresis(int32_t ALine, double ALevel, double AHysteresis);
  void DetectLevels(int32_t ALine, const TKXDataPtr& AInput);
  TKXDataPtr FindEdges(int32_t ALine, const TKXDataPtr& AInput);
  // Both lines' edges at the positions of either.
  TKXDataList CommonEdges(const TKXDataPtr& AScl, const TKXDataPtr& ASda);
  TKXDataPtr DecodeEdges(const TKXDataList& AEdges);
  // Both lines' words of levels and edges (PairedByteLines), levels found as FindEdges finds them.
  TKXDataList PairedWords(const TKXDataPtr& AScl, const TKXDataPtr& ASda);

  TLine FLines[2];
  ComPtr<TWorkerSameIndexBase> FWorkerSameIndexBase;
  ComPtr<TWorkerEdgesToI2C> FWorkerEdgesToI2C;
  TPairedByteEdges FPairedEdges;
  bool FAutoDetectLevels = true;
  bool FPairedByteLines = false;
};
