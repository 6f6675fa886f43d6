#pragma once
// The positions of the local maxima (mode 0) or minima (any other mode) of numeric data, with an
// optional hysteresis in the units of the data: an index set (vtIndex32 when the data's index
// range fits 32 bits, else vtIndex64) over the data's base, one entry per extreme in ascending
// order. A hysteresis of 0 or less means none.

#include "data/kx_data.h"

// Null for null, non-numeric or array-less data, element types without a scan (Bool8, Bool16,
// UInt64, ...) and a hysteresis that cannot be converted (NaN, out of range). Raises
// EKXDUnsupportedData when the data holds more samples than a position array can count.
TKXDataPtr FindExtremePositions(const TKXDataPtr& AData, uint8_t AMode, double AHysteresis);
