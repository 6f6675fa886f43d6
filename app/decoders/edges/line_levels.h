#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The switching level and hysteresis of a logic line found from its samples: the middle of its
// two levels, and a hysteresis of 5 % of their distance or, on a noisier line, of as much of the
// noise as keeps a slow edge from crossing back, both rounded to three digits of the full scale.

#include "data/kx_data.h"

struct TTwoLevels;

// False (and nothing written) while the data show no two levels. The full scale is the declared
// range; without one a line gets no levels, or with AExtentWithoutRange the extent of its
// samples widened by a tenth on each side.
bool DetectLineLevels(const TKXDataPtr& AInput, double& ALevel, double& AHysteresis, bool AExtentWithoutRange = false);
// The same from the two levels FindTwoLevels found in AInput: for a caller that reads more from
// them, so that the samples are searched once.
bool LineLevelsOfTwoLevels(const TKXDataPtr& AInput, const TTwoLevels& ALevels, double& ALevel, double& AHysteresis,
                           bool AExtentWithoutRange = false);
