#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of the compression test: from the peaks of an engine signal and the valleys that
// follow them, an amplitude figure, a time figure and their average per cylinder, each as a
// percentage of the best cylinder.

#include "data/kx_data.h"

#include <cstdint>

// Ranged Float64 data of ACount zeros from 0 to 100, without unit and base: the rows' placeholder.
TKXDataPtr CreateEmptyPercentData(int32_t ACount);

// AMaxima and AMinima hold the extreme values on a base of their sample positions (vtIndex32)
// over one linear time axis. Peaks and valleys before AStartTime (seconds) are skipped; a missing
// peak (one gap at least 1.5 times the shortest) is filled in, and a single outlier of the average
// row that follows the weakest cylinder is corrected. The three results stay empty when the input
// does not give N cylinders.
void ComputeCylinderCompression(const TKXDataPtr& AMaxima, const TKXDataPtr& AMinima, TKXDataPtr& AAmplitude,
                                TKXDataPtr& ATime, TKXDataPtr& ACombined, int32_t ACylinderCount, double AStartTime);
