#pragma once
// One 32-bit RGB picture laid onto another by exclusive or, giving what the painter's
// exclusive-or mode draws, in one pass without the painter's per-span work: a trace's own
// picture of the whole plot is laid onto the plot every frame.

class QImage;

// Each pixel of ADest becomes the exclusive or of its own and ASource's, opaque; false, with
// nothing changed, unless both are 32-bit RGB pictures of the same size.
bool XorImageOnto(QImage& ADest, const QImage& ASource);

// As XorImageOnto, and ASource is left black, as a fill would leave it, in the same pass.
bool XorImageOntoAndClear(QImage& ADest, QImage& ASource);
