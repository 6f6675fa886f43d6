#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One block's call of a trigger-search kernel: the levels in raw units are converted once into
// the samples' element type, and the instance for the kind, element type and position type runs.

#include "arrays/array_interfaces.h"
#include "workers/trigger/trigger_cache.h"

#include <cstdint>

class IKXDataScaled;

enum class TTriggerPositionType : uint8_t { Int32, Int64, Float32, Float64 };

struct TTriggerKernelCall {
  TTriggerPositionsKind Kind = tpkNone;  // the effective kind (after a negative gain's swap)
  TKXVarType ElementType = vtUndefined;
  TTriggerPositionType PositionType = TTriggerPositionType::Int32;
  // Raw-unit thresholds: Level and ArmLevel for the level and peak kinds, LowLevel and
  // HighLevel (and MidLevel) for the edge kinds.
  double Level = 0, ArmLevel = 0, LowLevel = 0, HighLevel = 0, MidLevel = 0;
  double Position = 1;
  bool Inverted = false;
  IKXDataScaled* Scaled = nullptr;
  const void* Data = nullptr;
  int32_t Count = 0;
  void* Positions = nullptr;  // records of PositionType
  int32_t MaxCount = 0;
};

// Returns the number of block-relative positions written; ALastIndex as the kernel leaves it.
// Raises EKXDUnsupportedInputDataType for an element type without an instance, and EInvalidOp
// for a threshold that has no 64-bit integer (NaN, beyond the range) on integer samples.
int32_t CallTriggerKernel(const TTriggerKernelCall& ACall, int32_t& ALastIndex, TWorkerTriggerPositionsCache& ACache);

// Whether the next event of an edge search (tpkEdge, tpkEdgeMidLevel) is an upward one in the raw
// samples, asked before the call: a running search knows from its state which side it waits
// for; a fresh one learns it from the block's first sample beyond the band. The events alternate
// from there. Raises as CallTriggerKernel does.
bool NextEdgeRises(const TTriggerKernelCall& ACall, const TWorkerTriggerPositionsCache& ACache);

// A threshold in an integer element's own terms: rounded to the nearest integer (halves to
// even) and held within the element's range, so that a level beyond the range is never met
// (or always met) instead of being cut to the element's width.
template <class T>
T IntegerThreshold(double ALevel);
