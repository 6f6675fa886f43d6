/*
 * Turns drawing steps in symbol coordinates into canvas calls. The painters exchange x and y where
 * asked and pass the result to the canvas or, for raised lines on screen, to the shadow lines,
 * which build each segment from three parallel lines and use the previous direction to join it on.
 * Canvas must be set before anything is drawn, and the screen painter's raised lines and triangles
 * need ShadowLines too.
 */
#include "graph/trigger_painters.h"

#include "graph/trigger_canvas.h"

#include <algorithm>

namespace {

// These tables are indexed by TDrawDirection, with y growing downward. The light offset is at
// right angles to the step: above a horizontal line, left of a vertical one.
constexpr int kStepX[4] = {1, 0, -1, 0};
constexpr int kStepY[4] = {0, 1, 0, -1};
constexpr int kLightOffsetX[4] = {0, -1, 0, -1};
constexpr int kLightOffsetY[4] = {-1, 0, -1, 0};

QPoint StepOf(TDrawDirection d) { return QPoint(kStepX[d], kStepY[d]); }

}  // namespace

void TShadowLines::MoveTo(int X, int Y, bool bStartRounded) {
  FNewDrawStart = true;
  FDrawStartRounded = bStartRounded;
  FLastX = X;
  FLastY = Y;
}

void TShadowLines::Line(TShadowColor Color, QPoint From, QPoint To) {
  Canvas->Pen.Color = Colors[Color];
  Canvas->MoveTo(From);
  Canvas->LineTo(To);
}

void TShadowLines::LineTo(int X, int Y, bool bEnd) {
  // Slanted segments take the first direction that matches; a segment of length 0 goes up.
  const TDrawDirection d = X > FLastX ? ddRight : Y > FLastY ? ddDown : X < FLastX ? ddLeft : ddUp;
  const QPoint P(FLastX, FLastY), D = StepOf(d), L(kLightOffsetX[d], kLightOffsetY[d]);
  if (FDrawStartRounded) Canvas->SetPixel(P - D, Colors[scShadow]);
  // The canvas leaves out a line's end pixel: one step further covers (X, Y).
  const QPoint E = QPoint(X, Y) + D;
  if (bEnd) Canvas->SetPixel(E, Colors[scShadow]);
  Line(scNormal, P, E);
  const bool continues = !FNewDrawStart;
  // Quarter turns clockwise since the last segment: right then down gives 1, right then up gives
  // 3. Adding 4 keeps the remainder from going negative.
  const int turn = (d - FLastDrawDirection + 4) % 4;
  const bool inverted = d == ddDown || d == ddLeft;
  // At an inner corner the highlight starts two pixels late. Going down then right, the first two
  // pixels above the new line belong to the middle and shadow lines of the vertical one.
  const QPoint S1 = continues && (turn == 1) == inverted ? 2 * D : QPoint();
  Line(scHighlight, P + L + S1, E + L);
  // Going up then right, the shadow starts one pixel late, as its first pixel would overwrite the
  // vertical middle line.
  const QPoint S2 = continues && (turn == 3) == inverted ? D : QPoint();
  Line(scShadow, P - L + S2, E - L);
  // The pixel lies diagonally outside the bend: for right then down, one to the right of P and one
  // above it.
  if (continues) Canvas->SetPixel(P - D + StepOf(FLastDrawDirection), Colors[scCorner]);
  FLastDrawDirection = d;
  FNewDrawStart = false;
  FDrawStartRounded = false;
  FLastX = X;
  FLastY = Y;
}

int TCustomTriggerPainter::PenWidth() const { return Canvas->Pen.Width; }

void TCustomTriggerPainter::MoveToEx(int X, int Y) { Canvas->MoveTo(Mapped(X, Y)); }

void TCustomTriggerPainter::LineToEx(int X, int Y) { Canvas->LineTo(Mapped(X, Y)); }

void TCustomTriggerPainter::PolygonEx(std::span<QPoint> Points) {
  if (SwitchXY)
    for (QPoint& p : Points) p = QPoint(p.y(), p.x());
  Canvas->Polygon(Points);
}

void TCustomTriggerPainter::Triangle(int nYBase, int nYTip) {
  const int width = Canvas->Pen.Width;
  Canvas->Pen.Width = 1;
  // With AbsoluteLeft 0 and Width 9 the base runs from 8 to 0 and the tip is at 4, the exact
  // centre because the width is odd.
  QPoint corners[3] = {{AbsoluteLeft + Width - 1, nYBase}, {AbsoluteLeft, nYBase}, {AbsoluteLeft + Width / 2, nYTip}};
  PolygonEx(corners);
  Canvas->Pen.Width = width;
}

void TCustomTriggerPainter::MoveTo3d(int X, int Y, bool) { MoveToEx(X, Y); }

void TCustomTriggerPainter::LineTo3d(int X, int Y, bool) { LineToEx(X, Y); }

void TTriggerPainterScreen::MoveTo3d(int X, int Y, bool bStartRounded) {
  const QPoint p = Mapped(X, Y);
  ShadowLines->MoveTo(p.x(), p.y(), bStartRounded);
}

void TTriggerPainterScreen::LineTo3d(int X, int Y, bool bEnd) {
  const QPoint p = Mapped(X, Y);
  ShadowLines->LineTo(p.x(), p.y(), bEnd);
}

void TTriggerPainterScreen::Triangle(int nYBase, int nYTip) {
  const TShadowColorsArray& colors = ShadowLines->Colors;
  const bool tipDown = nYBase < nYTip;
  Canvas->Pen.Color = colors[tipDown ? scHighlight : scShadow];
  Canvas->Brush.Color = colors[scNormal];
  TCustomTriggerPainter::Triangle(nYBase, nYTip);
  // The outline has a single colour so far; one slanted edge is now drawn over in the other. The
  // line leaves out its end pixel, so the base corner keeps the outline's colour.
  MoveToEx(AbsoluteLeft + Width / 2, nYTip);
  if (tipDown) {
    Canvas->Pen.Color = colors[scShadow];
    LineToEx(AbsoluteLeft + Width - 1, nYBase);
  } else {
    Canvas->Pen.Color = colors[scHighlight];
    LineToEx(AbsoluteLeft, nYBase);
  }
}

void TTriggerPainterPrint::MoveToEx(int X, int Y) {
  const QPoint p = Mapped(X, Y);
  FLastX = p.x();
  FLastY = p.y();
  TCustomTriggerPainter::MoveToEx(X, Y);
}

void TTriggerPainterPrint::LineToEx(int X, int Y) {
  const QPoint end = Mapped(X, Y);
  if (Canvas->Pen.Style != TCanvasPenStyle::Dotted) {
    TCustomTriggerPainter::LineToEx(X, Y);
  } else {
    // The canvas would otherwise apply its own dotted pen to each one-pixel line.
    Canvas->Pen.Style = TCanvasPenStyle::Solid;
    // A pen of width 0 still draws one pixel wide.
    const int step = 2 * std::max(1, PenWidth());
    // Dots start at the smaller coordinate, so both drawing directions give the same ones. With
    // pen width 3, a line from 0 to 20 has dots at 0, 6, 12 and 18.
    const auto dots = [&](int from, int to, auto dotAt) {
      for (int v = std::min(from, to); v < std::max(from, to); v += step) dotAt(v);
    };
    if (FLastX == end.x())
      dots(FLastY, end.y(), [&](int v) {
        Canvas->MoveTo({end.x(), v});
        Canvas->LineTo({end.x(), v + 1});
      });
    else if (FLastY == end.y())
      dots(FLastX, end.x(), [&](int v) {
        Canvas->MoveTo({v, end.y()});
        Canvas->LineTo({v + 1, end.y()});
      });
    Canvas->Pen.Style = TCanvasPenStyle::Dotted;
  }
  FLastX = end.x();
  FLastY = end.y();
}
