/*
 * Builds sample blocks and a configured trigger worker, then unpacks the worker's result into
 * plain vectors that a test can compare. The result's own array holds the event directions and the
 * array of its base holds the positions, so entry k of both vectors describes the same event. By
 * default a block starts at index 0 and carries the final flag, which lets a single block stand
 * for a whole record.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small inputs for the trigger position worker tests and readers of its event-positions result.

#include "data/tests/data_test_helpers.h"
#include "workers/trigger_position/trigger_positions_worker.h"

#include <cmath>
#include <vector>

template <class T>
TKXDataPtr SamplesOf(TKXVarType type, const std::vector<T>& values, int64_t low = 0, uint32_t flags = kDataFinal,
                     const TKXDataPtr& base = LinearBase()) {
  return NumericOf(type, values, low, base, flags);
}

template <class T>
ComPtr<TKXDataRanged> RangedSamplesOf(TKXVarType type, const std::vector<T>& values, double min, double max,
                                      int64_t low = 0, uint32_t flags = kDataFinal,
                                      const TKXDataPtr& base = LinearBase()) {
  // The range is declared, not computed from the values: the worker holds its thresholds to it and
  // scales percentage levels by it. With min -10 and max 10, a percentage level of 0.75 means 5.
  const auto data = NewData<TKXDataRanged>();
  data->SetArray(ArrayOf(type, values, low));
  data->SetBase(base);
  data->SetFlags(flags);
  data->SetMin(min);
  data->SetMax(max);
  return data;
}

using Positions = std::vector<double>;
using Directions = std::vector<bool>;

// The values of the positions (the result's base), whatever their record type.
inline Positions PositionsOf(const TKXDataPtr& result) {
  Positions out;
  const ComPtr<IArrayNew> array = result->GetBase()->GetArray();
  // Both bounds are inclusive, and low need not be 0: in a continued search it follows the
  // previous result's high index.
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) {
    switch (array->GetElementType()) {
      case vtIndex32: {
        TIndex32 r;
        array->GetItemRaw(i, &r);
        out.push_back(r.nIndex);
        break;
      }
      case vtIndex64: {
        TIndex64 r;
        array->GetItemRaw(i, &r);
        // Whole numbers beyond 2^53 may be rounded here.
        out.push_back(double(r.nIndex));
        break;
      }
      case vtIndexFloat32: {
        TIndexFloat32 r;
        array->GetItemRaw(i, &r);
        out.push_back(r.rIndex);
        break;
      }
      default: {
        TIndexFloat64 r;
        array->GetItemRaw(i, &r);
        out.push_back(r.rIndex);
        break;
      }
    }
  }
  return out;
}

// The event directions, true for all bits set.
inline Directions DirectionsOf(const TKXDataPtr& result) {
  Directions out;
  const ComPtr<IArrayNew> array = result->GetArray();
  EXPECT_EQ(array->GetElementType(), vtBool16);
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) {
    TWordBool b;
    array->GetItemRaw(i, &b);
    // A value such as 1 is reported as a failure but still counts as true, so the vector keeps one
    // entry per event.
    EXPECT_TRUE(b.value == 0 || b.value == 0xFFFF) << b.value;
    out.push_back(b.value != 0);
  }
  return out;
}

inline ComPtr<TWorkerTriggerPositions> NewTriggerWorker(TTriggerPositionsKind kind, double level, double hysteresis) {
  const auto worker = NewData<TWorkerTriggerPositions>();
  worker->SetTriggerKind(kind);
  worker->SetLevel(level);
  worker->SetHysteresis(hysteresis);
  return worker;
}
