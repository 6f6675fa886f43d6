#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The two levels of a logic line found in its samples, whatever range the data declare: the
// samples split into two clusters, each level is the middle of its cluster and the noise is the
// spread of the samples around it. A real probe's noise and slow edges give no false levels.

#include "core/objects/shared_records.h"
#include "data/kx_data.h"

struct TTwoLevels {
  double Low = 0, High = 0;  // the two levels, through the data's scaling
  double Noise = 0;          // the larger standard deviation of a cluster around its level
  TBounds Extent{};          // the lowest and highest sample searched
  bool RestsLow = false;     // at least as many samples at the lower level as at the upper
  double Code = 0;           // the step between two integer samples through the scaling; 0 for floating point
};

// A long record is searched from its start, a longer stretch each time the levels are not clear.
inline constexpr int64_t kLevelSearchFirstStretch = int64_t(1) << 20;
inline constexpr int64_t kLevelSearchStretchGrowth = 4;

// False while the samples show no two levels apart from their noise: a constant line, noise
// alone, or a level with too few samples to measure its noise (unless they sit at one value).
bool FindTwoLevels(const TKXDataPtr& AInput, TTwoLevels& ALevels);
