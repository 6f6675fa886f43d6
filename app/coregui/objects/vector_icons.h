#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Vector icons ("EMF" resources, stored as SVG) drawn at any size: four times larger on the
// button-face colour, then Hermite-rescaled, so thin lines stay crisp; the corner pixel (button
// face) is the transparent colour.

#include <QByteArray>
#include <QString>
#include <vector>

#include "coregui/objects/color_replace.h"

class QImage;

// The resource's bytes; a missing resource throws std::runtime_error.
QByteArray LoadEMFResource(const QString& ResName);
// The resource with each old triplet's colour text replaced by the new colour, pairs in order;
// empty when the two lists differ in length.
QByteArray LoadEMFResourceRecolored(const QString& ResName, const std::vector<TColorTriplet>& OldColors,
                                    const std::vector<uint32_t>& NewColors);
// The vector image at nWidth × nHeight; unreadable data throws std::runtime_error.
QImage RenderMetafile(const QByteArray& Metafile, int nWidth, int nHeight);
