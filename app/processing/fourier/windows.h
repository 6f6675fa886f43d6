#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Window functions applied to a buffer of doubles through the math library, with the factor by
// which a normalised window is scaled and the mapping of window types to their stored values.

#include "signals/signal_enums.h"

#include <cstdint>

// Dest[n] := Source[n] * w[n] (times the normalisation factor when Normalise); Source may be Dest.
// An unknown type leaves Dest as it is.
void ApplyWindow(const double* Source, double* Dest, uint64_t Count, TWindowType WindowType, bool Normalise,
                 double GaussianAlpha);
void ApplyWindowInPlace(double* Data, uint64_t Count, TWindowType WindowType, bool Normalise, double GaussianAlpha);
// The reciprocal of the window's mean as a fixed value per shape; 1 where that value does not exist
// (Bartlett with fewer than 3 points, Gaussian with alpha 0), as the math library scales then.
double WindowNormalisationFactor(TWindowType WindowType, uint64_t Count, double GaussianAlpha);
// Unknown values load as the rectangle window.
TWindowType WindowTypeToFourierWindow(int32_t value);
int32_t FourierWindowToWindowType(TWindowType value);
// The plain name used in usage traces.
const char* WindowTypeTraceName(TWindowType value);
