#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Point markers, arrows, the pointer shape and colour replacement in bitmaps. Lines leave their
// last pixel undrawn, so the coordinates below name the first pixel beyond a line's end.

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <optional>

#include "coregui/routines/colour_routines.h"

class QImage;
class QPainter;
class QPixmap;

// Kinds: 0 nothing, 1 triangle up, 2 diamond, 3 star, 4 pentagon, 5 circle, 6 triangle down,
// 7 square, 8 diagonal cross, 9 upright cross.
struct TPointSymbol {
  int32_t Kind = 0;
  bool Filled = false;
};

// A line from From up to, but not including, To, in the painter's pen.
void CanvasLine(QPainter& Canvas, QPoint From, QPoint To);
// The last pixel that line covers; none for From == To.
std::optional<QPoint> CanvasLineLastPixel(QPoint From, QPoint To);

// Filled symbols use a solid brush in the pen's colour.
void DrawPointSymbol(const TPointSymbol& Symbol, QPainter& Canvas, QPoint Centre, int32_t Size);
// A shape with an almost straight left edge and a rounded point at the middle of the right edge,
// stroked and filled with the painter's pen and brush.
// Interface of this area; no caller in the program yet.
void DrawPointerShape(QPainter& Canvas, const QRect& R);
// An OR gate fitted into R (right and bottom edges at left + width and top + height): inputs
// on the inward-curved left edge, the output at the middle of the right edge; one path filled
// with the brush and outlined with the pen.
void DrawOrGate(QPainter& Canvas, const QRect& R);
// A shaft with a filled triangular head at To (and at From when BothEnds). Raises ERangeError
// when a corner does not fit a 32-bit coordinate.
void DrawArrowLine(QPainter& Canvas, QPoint From, QPoint To, int32_t HeadSize, bool BothEnds);

// Every pixel of OldColor becomes NewColor.
void ReplaceBitmapColor(QImage& Bitmap, TColor OldColor, TColor NewColor);
// Interface of this area; no caller in the program yet.
void ReplaceBitmapHandleColor(QPixmap& Bitmap, TColor OldColor, TColor NewColor);
