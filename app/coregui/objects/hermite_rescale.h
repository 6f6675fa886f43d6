#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Filtered rescaling with the Hermite filter f(x) = (2|x| - 3)x² + 1 for |x| < 1 (support
// radius 1), which keeps small icons sharp where plain smoothing blurs them.

class QImage;

// Source drawn onto a new opaque 24-bit-colour image of nWidth × nHeight.
QImage HermiteRescale(const QImage& Source, int nWidth, int nHeight);
