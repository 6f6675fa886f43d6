#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Painters of trigger symbols. Symbols are drawn in their own coordinates, x across the strip
// AbsoluteLeft .. AbsoluteLeft + Width that a symbol occupies and y along its scale; SwitchXY
// exchanges the two for symbols on horizontal scales. The screen painter draws raised 3-D lines
// through shadow lines, the print painter plain lines in the canvas pen.

#include "coregui/routines/colour_routines.h"

#include <QPoint>
#include <array>
#include <span>

class ITriggerCanvas;

enum TShadowColor { scNormal, scHighlight, scShadow, scCorner };
enum TDrawDirection { ddRight, ddDown, ddLeft, ddUp };

using TShadowColorsArray = std::array<TColor, 4>;

// Axis-parallel polylines as three-pixel raised lines: the middle line, a light line above or to
// the left, a dark line below or to the right, a corner pixel at outer corners and, on request,
// rounded ends.
class TShadowLines {
 public:
  static constexpr TShadowColorsArray kDefaultColors{RGBColor(192, 220, 192), RGBColor(255, 255, 255),
                                                     RGBColor(160, 160, 164), RGBColor(96, 96, 64)};

  void MoveTo(int X, int Y, bool bStartRounded);
  void LineTo(int X, int Y, bool bEnd);

  ITriggerCanvas* Canvas = nullptr;
  TShadowColorsArray Colors = kDefaultColors;

 private:
  void Line(TShadowColor Color, QPoint From, QPoint To);

  bool FNewDrawStart = true;
  bool FDrawStartRounded = false;
  TDrawDirection FLastDrawDirection = ddRight;
  int FLastX = 0, FLastY = 0;
};

class TCustomTriggerPainter {
 public:
  virtual ~TCustomTriggerPainter() = default;

  virtual int PenWidth() const;
  virtual void MoveToEx(int X, int Y);
  virtual void LineToEx(int X, int Y);
  // A filled triangle whose base spans the symbol's width at nYBase, tip centred at nYTip,
  // outlined one pixel wide; the canvas pen keeps its width.
  virtual void Triangle(int nYBase, int nYTip);
  // Plain lines here; the flags round off a polyline's start and end where lines are raised.
  virtual void MoveTo3d(int X, int Y, bool bStartRounded);
  virtual void LineTo3d(int X, int Y, bool bEnd);
  // With SwitchXY the caller's points are exchanged in place before drawing.
  void PolygonEx(std::span<QPoint> Points);

  ITriggerCanvas* Canvas = nullptr;
  bool SwitchXY = false;
  int AbsoluteLeft = 0;
  int Width = 0;

 protected:
  QPoint Mapped(int X, int Y) const { return SwitchXY ? QPoint(Y, X) : QPoint(X, Y); }
};

class TTriggerPainterScreen : public TCustomTriggerPainter {
 public:
  int PenWidth() const override { return 3; }
  void MoveTo3d(int X, int Y, bool bStartRounded) override;
  void LineTo3d(int X, int Y, bool bEnd) override;
  // Shaded as if lit from the top left.
  void Triangle(int nYBase, int nYTip) override;

  TShadowLines* ShadowLines = nullptr;
};

class TTriggerPainterPrint : public TCustomTriggerPainter {
 public:
  void MoveToEx(int X, int Y) override;
  // A dotted pen draws one dot of its width every two pen widths along a vertical or horizontal
  // line, and nothing along a slanted one.
  void LineToEx(int X, int Y) override;

 private:
  int FLastX = 0, FLastY = 0;
};
