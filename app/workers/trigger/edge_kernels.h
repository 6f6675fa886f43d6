#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Band-edge trigger kernels: a position for every crossing of the band between the low and the
// high level, upward and downward alternately. Instances exist for the nine sample types of the
// level-crossing kernels and TIndex in int32_t, int64_t (whole sample indices) and float, double
// (crossings placed between samples by straight-line interpolation).
//
// AInverted tells that the caller's signal is the raw one upside down (negative gain): the state
// kept in the cache then describes the scaled signal, so either sense resumes correctly.

#include "workers/trigger/trigger_cache.h"

template <class T, class TIndex>
int32_t DoGetTriggerPositions_Edge(const T* ASamples, int32_t ACount, T ALowLevel, T AHighLevel, double APositionRatio,
                                   bool AInverted, TIndex* AResult, int32_t AResultLimit, int32_t& ACompletionIndex,
                                   TDoGetTriggerPositions_Edge_Cache& ACache);
