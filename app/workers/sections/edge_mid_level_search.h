#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The search for crossings of a middle level in both directions, each counted only after the
// signal has reached the band edge on the opposite side. It works on raw samples of one block
// and keeps its phase in a two-byte record, so a search goes on in the next block of a stream.

#include "arrays/records.h"
#include "workers/trigger/trigger_cache.h"

#include <cstdint>

// T: int8_t .. int64_t, uint8_t .. uint32_t, float, double (the levels have the same type).
// P: TIndex64 and TIndex32 receive sample indexes, TIndexFloat64 and TIndexFloat32 positions
// interpolated between the crossing sample and the one before it. Positions are block-relative.
// Returns the count written (at most MaxCount, which must be at least 1).
template <class T, class P>
int32_t DoGetTriggerPositions_EdgeMidLevel(const T* Data, int32_t Count, T MidLevel, T LowLevel, T HighLevel,
                                           bool Inverted, P* Positions, int32_t MaxCount, int32_t* LastIndex,
                                           TDoGetTriggerPositions_EdgeMidLevel_Cache* Cache);

#define LUMETRA_EDGE_MID_LEVEL_EXTERN(T)                                                                           \
  extern template int32_t DoGetTriggerPositions_EdgeMidLevel<T, TIndex64>(                                         \
      const T*, int32_t, T, T, T, bool, TIndex64*, int32_t, int32_t*, TDoGetTriggerPositions_EdgeMidLevel_Cache*); \
  extern template int32_t DoGetTriggerPositions_EdgeMidLevel<T, TIndex32>(                                         \
      const T*, int32_t, T, T, T, bool, TIndex32*, int32_t, int32_t*, TDoGetTriggerPositions_EdgeMidLevel_Cache*); \
  extern template int32_t DoGetTriggerPositions_EdgeMidLevel<T, TIndexFloat64>(                                    \
      const T*, int32_t, T, T, T, bool, TIndexFloat64*, int32_t, int32_t*,                                         \
      TDoGetTriggerPositions_EdgeMidLevel_Cache*);                                                                 \
  extern template int32_t DoGetTriggerPositions_EdgeMidLevel<T, TIndexFloat32>(                                    \
      const T*, int32_t, T, T, T, bool, TIndexFloat32*, int32_t, int32_t*,                                         \
      TDoGetTriggerPositions_EdgeMidLevel_Cache*);
LUMETRA_EDGE_MID_LEVEL_EXTERN(int8_t)
LUMETRA_EDGE_MID_LEVEL_EXTERN(int16_t)
LUMETRA_EDGE_MID_LEVEL_EXTERN(int32_t)
LUMETRA_EDGE_MID_LEVEL_EXTERN(int64_t)
LUMETRA_EDGE_MID_LEVEL_EXTERN(uint8_t)
LUMETRA_EDGE_MID_LEVEL_EXTERN(uint16_t)
LUMETRA_EDGE_MID_LEVEL_EXTERN(uint32_t)
LUMETRA_EDGE_MID_LEVEL_EXTERN(float)
LUMETRA_EDGE_MID_LEVEL_EXTERN(double)
#undef LUMETRA_EDGE_MID_LEVEL_EXTERN
