#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Counts of an encoder as a physical quantity: wrapped per revolution, then scaled.

#include "data/kx_data.h"

// v wrapped into [0, APulsesPerRevolution) for a positive count per revolution; exact for counts
// far beyond the 32-bit range.
double WrapCountPerRevolution(double v, double APulsesPerRevolution);

// The counts as Float64 values (wrapped when APulsesPerRevolution > 0, then × AStepSize +
// AOffset), or ACounts itself when no setting changes them.
TKXDataPtr ScaleEncoderCounts(const TKXDataPtr& ACounts, double AStepSize, double AOffset, double APulsesPerRevolution);
