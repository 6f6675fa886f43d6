#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The positions of the local maxima (mode 0) or minima (any other mode) of numeric data, with an
// optional hysteresis in the units of the data: an index set (vtIndex32 when the data's index
// range fits 32 bits, else vtIndex64) over the data's base, one entry per extreme in ascending
// order. A hysteresis of 0 or less means none. Scaled data is searched in its scaled values, so
// a negative gain finds the plain minima as maxima.

#include "data/kx_data.h"

// Null for null, non-numeric or array-less data, element types without a scan (Bool8, Bool16,
// UInt64, ...), a hysteresis that cannot be converted (NaN, out of range), more samples than a
// position array can count, and every other error on the way.
TKXDataPtr FindExtremePositions(const TKXDataPtr& AData, uint8_t AMode, double AHysteresis);
