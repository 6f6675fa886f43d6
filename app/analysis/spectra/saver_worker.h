#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of workers that fold each new record of a signal into what they kept of the earlier
// ones (averaging, maximum hold). It holds the last result with its x axis and scaling, counts
// the records since the last restart and the union of their value ranges, and restarts by itself
// when the x axis or (unless OnlyExpand) the record length changes.

#include <cstdint>

#include "workers/worker_base.h"

class TCustomWorkerSaverSISO : public TKXDataWorkerSISO {
 public:
  static constexpr int32_t kCountMin = 1;
  static constexpr int32_t kCountMax = 100000;

  int32_t Count() const { return FCount; }
  // Clamped to kCountMin .. kCountMax.
  void SetCount(int64_t AValue);
  bool StopAfterCount() const { return FStopAfterCount; }
  void SetStopAfterCount(bool AValue);
  // Interface of this area; no caller in the program yet.
  bool OnlyExpand() const { return FOnlyExpand; }
  void SetOnlyExpand(bool AValue);
  uint32_t CurrentCount() const { return FCurrentCount; }
  // Clamped to Count.
  void SetCurrentCount(uint32_t AValue);

  virtual void Clear();
  TKXDataPtr GetEmptyResult() override;

 protected:
  TCustomWorkerSaverSISO() = default;
  void DoProcess() override;
  // The new result record for AArray (scaled by AGain, AOffset), whose scaling it may change:
  // the held record itself takes nothing, AArray itself passes the record through, none fails.
  virtual ComPtr<IArrayNew> ProcessRecord(const ComPtr<IArrayNew>& AArray, double& AGain, double& AOffset) = 0;
  // Items of AArray past the held record's length when OnlyExpand takes a longer record.
  int32_t ExtraLength(IArrayNew* AArray) const;
  // A new Float64 array of the held record's values with AExtra zeros after them; none on failure.
  ComPtr<IArrayNew> HeldAsFloat64Values(int32_t AExtra) const;

  ComPtr<IArrayNew> FLastArray;
  ComPtr<IKXDataLinear> FLastBase;
  double FLastGain = 0;
  double FLastOffset = 0;
  double FLastMin = 0;
  double FLastMax = 0;
  bool FIsSomeUnRanged = false;
  uint32_t FCurrentCount = 0;
  int32_t FCount = 8;
  bool FStopAfterCount = false;
  bool FOnlyExpand = false;
};

// A running average with weight 1 / n, n capped at Count, or the running means of blocks of
// Count records.
class TWorkerAverage : public TCustomWorkerSaverSISO {
 public:
  TWorkerAverage() = default;
  bool RunningAverage() const { return FRunningAverage; }
  void SetRunningAverage(bool AValue);

 protected:
  ComPtr<IArrayNew> ProcessRecord(const ComPtr<IArrayNew>& AArray, double& AGain, double& AOffset) override;

 private:
  bool FRunningAverage = true;
};
