#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Peak and harmonic marks rely on a spectrum whose window leaks little: switching them on offers to
// give the spectrum block behind a trace the Nuttall window.

#include "core/objects/interfaces.h"

class ISink;
class IFFT;

// The spectrum block of the sink's first source: that source itself, or the first input of the
// logarithmic converter it comes from; none otherwise.
ComPtr<IFFT> FindLineFFT(ISink* ALine);
// Asks whether the window should become Nuttall when it is another; nothing while a file loads.
void OfferNuttallWindow(ISink* ALine);
