#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One 32-bit RGB picture laid onto another by exclusive or, giving what the painter's
// exclusive-or mode draws, in one pass without the painter's per-span work: a trace's own
// picture of the whole plot is laid onto the plot every frame. A curve in one colour may keep
// only a coverage map, a byte per pixel, that is laid on in its colour.

#include <QRgb>

class QImage;

// Each pixel of ADest becomes the exclusive or of its own and ASource's, opaque; false, with
// nothing changed, unless both are 32-bit RGB pictures of the same size.
bool XorImageOnto(QImage& ADest, const QImage& ASource);

// As XorImageOnto, and ASource is left black, as a fill would leave it, in the same pass.
bool XorImageOntoAndClear(QImage& ADest, QImage& ASource);

// Each pixel of ADest whose byte in ACoverage is not zero becomes the exclusive or of its own and
// AColour, opaque, and ACoverage is left zero in the same pass; false, with nothing changed,
// unless ADest is a 32-bit RGB picture and ACoverage an 8-bit one of the same size.
bool XorCoverageOntoAndClear(QImage& ADest, QImage& ACoverage, QRgb AColour);

// As XorCoverageOntoAndClear, but the covered pixels take AColour itself.
bool FillCoverageAndClear(QImage& ADest, QImage& ACoverage, QRgb AColour);
