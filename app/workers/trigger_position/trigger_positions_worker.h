#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The software trigger: finds rising or falling level crossings, edges, tops, bottoms or
// mid-level crossings in a measured-data set and returns where they lie. The result is one
// Boolean per event (its direction in the raw samples; a time-out entry of the edge kinds keeps
// the side of the edge before it) over the positions data set, whose values are sample indices
// of the input on the input's time base. Parts of one stream are searched as one signal: a
// search armed at the end of a part fires in the next, events are numbered on, and an optional
// time-out produces positions where no event came for that long.

#include "workers/trigger/trigger_cache.h"
#include "workers/worker_base.h"

class TWorkerTriggerPositions : public TKXDataWorkerSISO {
 public:
  TWorkerTriggerPositions();

  // Level and Hysteresis are fractions of the input's declared range (0 its minimum, 1 its
  // maximum) instead of values in the input's unit.
  bool GetLevelsAsPercentage() const { return FLevelsAsPercentage; }
  void SetLevelsAsPercentage(bool Value);
  TTriggerPositionsKind GetTriggerKind() const { return FTriggerKind; }
  void SetTriggerKind(TTriggerPositionsKind Value);
  double GetLevel() const { return FLevel; }
  void SetLevel(double Value);
  // The arm level lies this far below (rising, top) or above (falling, bottom) the level; the
  // edge kinds use the band Level - Hysteresis .. Level + Hysteresis.
  double GetHysteresis() const { return FHysteresis; }
  void SetHysteresis(double Value);
  // The most positions one block may yield; 0 sizes the capacity from the block.
  uint32_t GetMaxTriggerCount() const { return FMaxTriggerCount; }
  void SetMaxTriggerCount(uint32_t Value);
  // Where a level or edge event is reported between its arm point (0) and firing sample (1).
  double GetPosition() const { return FPosition; }
  void SetPosition(double Value);
  // Seconds without an event after which a position is produced anyway; 0 or less: off.
  double GetTimeout() const { return FTimeout; }
  void SetTimeout(double Value);
  // Sub-sample positions of the edge kinds (32 or 64-bit floats) instead of sample indices.
  TIndexMode GetOutputIndexMode() const { return FOutputIndexMode; }
  void SetOutputIndexMode(TIndexMode Value);

  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  template <class T>
  void Assign(T& AField, T AValue, const char* AName);

  TWorkerTriggerPositionsCache FCache{};
  int64_t FCachedSectionEndIndex = 0;
  int64_t FCachedHighIndex = 0;
  int64_t FCachedLastTriggerPosition = 0;
  TTriggerPositionsKind FTriggerKind = tpkRising;
  double FLevel = 0;
  double FHysteresis = 0;
  uint32_t FMaxTriggerCount = 0;
  double FPosition = 1.0;
  double FTimeout = 0;
  TIndexMode FOutputIndexMode = imAutomatic;
  bool FLevelsAsPercentage = false;
};
