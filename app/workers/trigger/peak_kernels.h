#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Peak trigger kernels: once the signal is armed and reaches the fire level, they follow it to
// its highest (Up) or lowest (Down) sample and report that sample's index when the signal has
// gone back past the arm level. Instances exist for the nine sample types of the level-crossing
// kernels and TIndex in int32_t, int64_t.
//
// A peak still open at a block's end is carried in the cache in scaled units (through AScaling's
// gain and offset, or as it is without scaling), so the next block may arrive with other scaling.

#include "workers/trigger/rising_falling_kernels.h"

class IKXDataScaled;

template <TTriggerDirection Dir, class T, class TIndex>
int32_t DoGetTriggerPositions_TopBottom(IKXDataScaled* AScaling, const T* ASamples, int32_t ACount, T AFireLevel,
                                        T AArmLevel, TIndex* AResult, int32_t AResultLimit, int32_t& ACompletionIndex,
                                        TDoGetTriggerPositions_TopBottom_Cache& ACache);
