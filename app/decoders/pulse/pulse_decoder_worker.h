#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The encoder decoder chain: the edges of A, B and the optional Z and home signals (one edge
// detector each, levels found from the signals when wanted), aligned on one index base, counted
// as quadrature, then wrapped per revolution and scaled to a physical quantity.

#include "decoders/pulse/edges_to_count_worker.h"
#include "workers/leading_samples.h"

#include <array>

class TWorkerDetectEdges;
class TWorkerSameIndexBase;

class TWorkerPulseDecoder : public TKXDataWorkerMISO, public TPublishedObject, public ILeadingSamples {
 public:
  static constexpr int32_t kInputCount = 4;  // A, B, Z, Home

  TWorkerPulseDecoder();
  ~TWorkerPulseDecoder() override;
  const TPublishedClass* PublishedClass() const override;

  // Level and hysteresis of input 0 to 3, from its detector's thresholds.
  double Level(int32_t AInput) const;
  double Hysteresis(int32_t AInput) const;
  // Both switch the level detection off; values that are not finite are ignored, and a negative
  // hysteresis too.
  void SetLevel(int32_t AInput, double value);
  void SetHysteresis(int32_t AInput, double value);
  bool AutoDetectLevels() const { return FAutoDetectLevels; }
  void SetAutoDetectLevels(bool value);
  TWorkerEdgesToCountZeroMode ZeroMode() const { return FWorkerEdgesToCount->ZeroMode(); }
  void SetZeroMode(TWorkerEdgesToCountZeroMode value) { FWorkerEdgesToCount->SetZeroMode(value); }
  TWorkerEdgesToCountEdge ZEdge() const { return FWorkerEdgesToCount->ZEdge(); }
  void SetZEdge(TWorkerEdgesToCountEdge value) { FWorkerEdgesToCount->SetZEdge(value); }
  TWorkerEdgesToCountEdge HomeEdge() const { return FWorkerEdgesToCount->HomeEdge(); }
  void SetHomeEdge(TWorkerEdgesToCountEdge value) { FWorkerEdgesToCount->SetHomeEdge(value); }
  double StepSize() const { return FStepSize; }
  // 0 and values that are not finite are ignored.
  void SetStepSize(double value);
  double Offset() const { return FOffset; }
  void SetOffset(double value);
  double PulsesPerRevolution() const { return FPulsesPerRevolution; }
  // Negative values and values that are not finite are ignored; 0 wraps nothing.
  void SetPulsesPerRevolution(double value);

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

  // Input ALine's levels, as Process would find them in a first part of its leading samples.
  bool AwaitsLeadingSamples(int32_t ALine) const override;
  void TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) override;

 protected:
  void DoProcess() override;

 private:
  void ApplyLevels(int32_t AInput, double ALevel, double AHysteresis);
  void DetectLevels(int32_t AInput, const TKXDataPtr& AData);

  std::array<ComPtr<TWorkerDetectEdges>, kInputCount> FWorkerDetectEdges;
  ComPtr<TWorkerSameIndexBase> FWorkerSameIndexBase;
  ComPtr<TWorkerEdgesToCount> FWorkerEdgesToCount;
  bool FAutoDetectLevels = false;
  std::array<TSettledDetection, kInputCount> FLevels{};
  double FStepSize = 1;
  double FOffset = 0;
  double FPulsesPerRevolution = 0;
};
