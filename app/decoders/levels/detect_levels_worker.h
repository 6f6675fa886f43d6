#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The first stage of a decoder chain on a sampled signal: the runs of samples in which the signal
// is active, found with hysteresis between an active and an inactive level, as sections of the
// input's index space. A run still open at the end of a part is carried into the next one.

#include "decoders/levels/run_kernels.h"

#include "workers/worker_base.h"

struct TCacheDetectLevels {
  bool bValid;       // a run was still open at the end of the last part
  bool bStreamFlag;  // the output stream has started
  int64_t nLastBegin;
  int64_t nLastHigh;
};

class TWorkerDetectLevels : public TKXDataWorkerSISO {
 public:
  TWorkerDetectLevels() = default;

  // rInactiveLevel NaN: both levels are rActiveLevel.
  static TKXDataPtr Perform(const TKXDataPtr& AnalogData, double rActiveLevel, double rInactiveLevel);

  double ActiveLevel() const { return FActiveLevel; }
  double InactiveLevel() const { return FInactiveLevel; }
  // Raise "Invalid property value!" for NaN and infinite values.
  void SetActiveLevel(double value);
  void SetInactiveLevel(double value);

  // The two levels as decoders show them: their middle, their distance, and whether the active
  // one lies below the inactive one.
  double MidLevel() const { return (FActiveLevel + FInactiveLevel) / 2; }
  double LevelDistance() const;
  bool Inverted() const { return FInactiveLevel > FActiveLevel; }
  // The active level half the hysteresis above the middle (below when inverted), the inactive one
  // opposite. Both change or, for a level that is not finite, neither: "Invalid property value!".
  void SetLevelsAround(double middle, double hysteresis, bool inverted);

  // A part's samples scanned in pieces of at least APieceSamples, as many as AThreads, side by
  // side through ARun (TRunPieces); the runs are those of one scan. APieceSamples 0: one scan.
  void SetScanPieces(int64_t APieceSamples, int32_t AThreads, TSideBySide ARun);

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  void ResetStream();

  TCacheDetectLevels FCache{};
  TRunBuffers FRuns;
  TRunPieces FRunPieces;
  TKXDataPtr FRootBase;
  double FActiveLevel = 0;
  double FInactiveLevel = 0;
};
