#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The software trigger's kinds, index modes and the search state that its kernels carry from one
// block of samples to the next. One cache record serves every kernel family: the members overlay
// one another and all begin with bValid and State, so clearing bValid restarts whichever runs.

#include <cstdint>

enum TTriggerPositionsKind : uint8_t {
  tpkNone,
  tpkRising,
  tpkFalling,
  tpkEdge,
  tpkTop,
  tpkBottom,
  tpkEdgeMidLevel,
};

enum TIndexMode : uint8_t { imAutomatic, imFloat32, imFloat64 };

enum TDoGetTriggerPositions_RisingFalling_State : uint8_t { rfsReset, rfsArm, rfsFire };
enum TDoGetTriggerPositions_Edge_State : uint8_t { estReset, estArmLow, estArmHigh, estFireLow, estFireHigh };
enum TDoGetTriggerPositions_TopBottom_State : uint8_t { tbsReset, tbsArm, tbsFire, tbsSearching };
enum TDoGetTriggerPositions_EdgeMidLevel_State : uint8_t {
  emlsUnknown,
  emlsSearchingLow,
  emlsRising,
  emlsSearchingHigh,
  emlsFalling,
};

// Positions in the records are relative to the start of the next block (negative when they lie
// in an earlier one).
struct TDoGetTriggerPositions_RisingFalling_Cache {
  bool bValid;
  uint8_t State;  // a TDoGetTriggerPositions_RisingFalling_State; other values count as no cache
  int64_t nPosArm;
};

struct TDoGetTriggerPositions_Edge_Cache {
  bool bValid;
  uint8_t State;  // a TDoGetTriggerPositions_Edge_State in the signal's scaled sense
  double dPosArm;
};

struct TDoGetTriggerPositions_TopBottom_Cache {
  bool bValid;
  uint8_t State;  // a TDoGetTriggerPositions_TopBottom_State
  int64_t nPos;
  double dPosValue;  // the peak carried over, in scaled units
};

struct TDoGetTriggerPositions_EdgeMidLevel_Cache {
  bool bValid;
  uint8_t State;  // a TDoGetTriggerPositions_EdgeMidLevel_State
};

union TWorkerTriggerPositionsCache {
  bool bValid;
  TDoGetTriggerPositions_RisingFalling_Cache DoGetTriggerPositions_RisingFalling_Cache;
  TDoGetTriggerPositions_Edge_Cache DoGetTriggerPositions_Edge_Cache;
  TDoGetTriggerPositions_TopBottom_Cache DoGetTriggerPositions_TopBottom_Cache;
  TDoGetTriggerPositions_EdgeMidLevel_Cache DoGetTriggerPositions_EdgeMidLevel_Cache;
};
