/*
 * Computes the pixel layout of a warning triangle in one place, so that painting it and building
 * its region start from the same corners. The remaining functions draw rotated text and convert or
 * move point lists and regions. Those that paint save the painter's state first and restore it at
 * the end.
 */
#include "graph/draw_shape.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>

TWarningSymbolGeometry WarningSymbolGeometry(int X, int Y, int Size) {
  TWarningSymbolGeometry g;
  g.S = (Size / 2) * 2;
  // L is even and at least 2, so M is an exact half. Size 45 gives S = 44, L = 4, M = 2 and E =
  // 40.
  g.L = std::max(2 * (g.S / 22), 2);
  g.M = g.L / 2;
  g.E = g.S - g.L;
  g.P0 = {X + g.M + g.E / 2, Y + g.M};
  g.P1 = {X + g.M, Y + g.M + g.E};
  g.P2 = {X + g.M + g.E, Y + g.M + g.E};
  const int x0 = g.P0.X, L = g.L, M = g.M, E = g.E;
  // Small symbols need a tighter mark. With Size 16, E is 14 and L is 2: the bar covers Y+6 to
  // Y+11 and the dot the single row Y+12, ends excluded.
  if (E > 14) {
    g.Bar = {x0 + 1 - M, Y + 3 * L, x0 + 1 + M, Y + E - 3 * L};
    g.Dot = {x0 + 1 - M, Y + E - 2 * L, x0 + 1 + M, Y + E - L};
  } else {
    g.Bar = {x0, Y + 3 * L, x0 + L, Y + E - L - 1};
    g.Dot = {x0, Y + E - L, x0 + L, Y + E - L + 1};
  }
  return g;
}

void DrawWarningSymbol(QPainter& ACanvas, int X, int Y, int Size, TColor AColor, TColor ABackColor, bool bHalo) {
  const TWarningSymbolGeometry g = WarningSymbolGeometry(X, Y, Size);
  const QPoint p0(g.P0.X, g.P0.Y), p1(g.P1.X, g.P1.Y), p2(g.P2.X, g.P2.Y);
  const QColor color = ToQColor(AColor), back = ToQColor(ABackColor);
  ACanvas.save();
  ACanvas.setPen(QPen(back, 1));
  ACanvas.setBrush(back);
  ACanvas.drawPolygon(QPolygon({p0, p1, p2}));
  auto path = [&](std::initializer_list<QPoint> points) { ACanvas.drawPolyline(QPolygon(QList<QPoint>(points))); };
  // The halo strokes must come before the coloured outline, which would otherwise be partly
  // covered.
  if (bHalo) {
    ACanvas.setPen(QPen(back, g.L));
    path({p0 + QPoint(0, -4), p1 + QPoint(-1, -2), p1 + QPoint(-1, 2)});
    path({p2 + QPoint(3, 2), p2 + QPoint(3, -1), p0 + QPoint(1, -4)});
    path({p1 + QPoint(-2, 2), p2 + QPoint(3, 2)});
    path({p0 + QPoint(-1, -2), p0 + QPoint(1, -2)});
  }
  ACanvas.setPen(QPen(color, g.L));
  path({p0, p1});
  path({p2 + QPoint(1, -1), p0 + QPoint(1, -1)});
  path({p1, p2 + QPoint(1, 0)});
  path({p0 + QPoint(1, 0), p0});
  ACanvas.setPen(Qt::NoPen);
  ACanvas.setBrush(color);
  // QRect built from two points includes both corners, hence the -1 on the exclusive edges.
  for (const TRect& r : {g.Bar, g.Dot})
    ACanvas.drawRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
  ACanvas.restore();
}

QRegion CreateWarningSymbolRegion(int X, int Y, int Size, bool bHalo) {
  TWarningSymbolGeometry g = WarningSymbolGeometry(X, Y, Size);
  if (bHalo) {
    // These offsets follow the outermost points of the halo path in DrawWarningSymbol; change both
    // together.
    g.P0.Y -= 4;
    g.P1.X -= 2;
    g.P1.Y += 2;
    g.P2.X += 3;
    g.P2.Y += 2;
  }
  return QRegion(QPolygon({QPoint(g.P0.X, g.P0.Y), QPoint(g.P1.X, g.P1.Y), QPoint(g.P2.X, g.P2.Y)}), Qt::WindingFill);
}

void TextOutRotated(QPainter* ACanvas, int X, int Y, const QString& AText, int AAngle) {
  if (!ACanvas) return;
  ACanvas->save();
  // Translating before rotating makes the text turn about (X, Y) instead of the canvas origin.
  ACanvas->translate(X, Y);
  ACanvas->rotate(AAngle);
  ACanvas->setBackgroundMode(Qt::TransparentMode);
  // The position is the text's top-left corner, as the platform's text output places it.
  ACanvas->drawText(QPoint(0, ACanvas->fontMetrics().ascent()), AText);
  ACanvas->restore();
}

TPointArray RectToPolygon(const TRect& R) {
  return {{R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}};
}

TPointArray TransformPoints(const TPointArray& APoints, const D2D_MATRIX_3X2_F& m) {
  TPointArray result;
  result.reserve(APoints.size());
  for (const TPoint& p : APoints) {
    const float x = float(p.X), y = float(p.Y);
    result.append({int(x * m._11 + y * m._21 + m._31), int(x * m._12 + y * m._22 + m._32)});
  }
  return result;
}

TPointArray OffsetPoints(const TPointArray& APoints, int DX, int DY) {
  TPointArray result = APoints;
  for (TPoint& p : result) p = {p.X + DX, p.Y + DY};
  return result;
}

void OffsetRgnToViewport(const QPainter& ACanvas, QRegion& ARegion) {
  const QTransform t = ACanvas.deviceTransform();
  // Only the translation is applied, cut to whole pixels; a scale or rotation of the painter
  // leaves the region's shape unchanged.
  ARegion.translate(int(t.dx()), int(t.dy()));
}
