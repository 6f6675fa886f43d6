#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing helpers of the graph: the warning symbol (a triangle with an exclamation mark) and its
// hit region, text at an angle, and point, rectangle and matrix routines for shapes drawn
// through a 2-D affine transform.

#include "coregui/routines/colour_routines.h"
#include "objectmodel/routines/rect_routines.h"

#include <QList>
#include <QRegion>
#include <QString>

class QPainter;

using TPointArray = QList<TPoint>;

// A 3×2 affine matrix in single precision: (x, y) maps to
// (x·_11 + y·_21 + _31, x·_12 + y·_22 + _32).
struct D2D_MATRIX_3X2_F {
  float _11 = 1, _12 = 0, _21 = 0, _22 = 1, _31 = 0, _32 = 0;
};

// The parts of a warning symbol whose bounding square of side Size starts at (X, Y). Rectangles
// end before their right and bottom edges.
struct TWarningSymbolGeometry {
  int S = 0, L = 0, M = 0, E = 0;  // even size, line width, half line width, triangle side
  TPoint P0, P1, P2;               // apex, bottom left, bottom right
  TRect Bar, Dot;                  // the exclamation mark
};
TWarningSymbolGeometry WarningSymbolGeometry(int X, int Y, int Size);

// Pen and brush are the same afterwards. With bHalo a border in the background colour keeps
// the symbol readable on a trace.
void DrawWarningSymbol(QPainter& ACanvas, int X, int Y, int Size, TColor AColor, TColor ABackColor, bool bHalo);
// The triangle (with its halo) as a region with the winding fill.
QRegion CreateWarningSymbolRegion(int X, int Y, int Size, bool bHalo);

// AText at (X, Y) turned clockwise by AAngle degrees, without background; nothing without a canvas.
void TextOutRotated(QPainter* ACanvas, int X, int Y, const QString& AText, int AAngle);
inline void TextOutRotated(QPainter* ACanvas, const TPoint& P, const QString& AText, int AAngle) {
  TextOutRotated(ACanvas, P.X, P.Y, AText, AAngle);
}

// Interface of this area; no caller in the program yet.
inline TPoint RectTopRight(const TRect& R) { return {R.Right, R.Top}; }
// Interface of this area; no caller in the program yet.
inline TPoint RectBottomLeft(const TRect& R) { return {R.Left, R.Bottom}; }
// Top-left, top-right, bottom-right, bottom-left.
TPointArray RectToPolygon(const TRect& R);
// Each point through the matrix in single precision, truncated toward zero.
TPointArray TransformPoints(const TPointArray& APoints, const D2D_MATRIX_3X2_F& AMatrix);
inline TPointArray TransformRect(const TRect& R, const D2D_MATRIX_3X2_F& AMatrix) {
  return TransformPoints(RectToPolygon(R), AMatrix);
}
TPointArray OffsetPoints(const TPointArray& APoints, int DX, int DY);
// Moves the region by the painter's translation, so that it is in device coordinates.
// Interface of this area; no caller in the program yet.
void OffsetRgnToViewport(const QPainter& ACanvas, QRegion& ARegion);
