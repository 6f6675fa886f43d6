#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Level-crossing trigger kernels: a position wherever the signal, after passing the arm level
// against the trigger direction and coming back across it, reaches the fire level. Instances
// exist for T in int8_t, int16_t, int32_t, int64_t, uint8_t, uint16_t, uint32_t, float, double
// and TIndex in int32_t, int64_t; levels arrive in the sample's own type.
//
// The kernels allocate nothing and raise nothing; a signal split into consecutive blocks that
// share one cache is searched as if it were one block (block-relative positions).

#include "workers/trigger/trigger_cache.h"

enum class TTriggerDirection : uint8_t { Up, Down };  // rising / top, falling / bottom

// Returns the number of positions written to AResult (at most AResultLimit, which is 1 or more).
// ACompletionIndex receives the block-relative index up to which the search is complete.
template <TTriggerDirection Dir, class T, class TIndex>
int32_t DoGetTriggerPositions_RisingFalling(const T* ASamples, int32_t ACount, T AFireLevel, T AArmLevel,
                                            double APositionRatio, TIndex* AResult, int32_t AResultLimit,
                                            int32_t& ACompletionIndex,
                                            TDoGetTriggerPositions_RisingFalling_Cache& ACache);
