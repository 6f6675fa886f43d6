#pragma once
// The switching level and hysteresis of a logic line found from its samples: the middle of its
// two dominant levels and 5 % of their distance, rounded to three digits of the full scale.

#include "data/kx_data.h"

// False (and nothing written) while the data show no two levels within a finite full scale.
bool DetectLineLevels(const TKXDataPtr& AInput, double& ALevel, double& AHysteresis);
