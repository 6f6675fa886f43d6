#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Direct access to the pixels under a painter, for drawing that would otherwise take one painter
// call per pixel column or per sample. Only offered where writing the pixels gives exactly what
// the painter would draw: a 32-bit RGB image, an integral translation, at most one clip
// rectangle, an opaque solid pen of one pixel without antialiasing, and copy or exclusive-or.

#include <QPoint>
#include <QRect>
#include <QRgb>

#include <optional>

class QImage;
class QPainter;

struct TRasterTarget {
  QImage* Image = nullptr;
  QPoint Origin;  // the painter's (0, 0) in image pixels
  QRect Bounds;   // the pixels the painter may change, in image pixels; never empty
  QRgb Colour = 0;
  bool Xor = false;  // exclusive or of the colour's red, green and blue; else the colour replaces
};

// None when the painter's state needs its own rasteriser, or nothing it draws can show.
std::optional<TRasterTarget> RasterTargetOf(QPainter& Canvas);
