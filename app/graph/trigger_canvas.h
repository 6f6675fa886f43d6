#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The few drawing operations trigger symbols need. Their shadow lines are placed pixel by pixel,
// so a line-to leaves out its end pixel on every target, as on the canvas they were made for.

#include "coregui/routines/colour_routines.h"

#include <QPoint>
#include <span>

class QPainter;

enum class TCanvasPenStyle { Solid, Dotted };
enum class TCanvasBrushStyle { Solid, Clear };

struct TCanvasPen {
  TColor Color = 0;
  int Width = 1;
  TCanvasPenStyle Style = TCanvasPenStyle::Solid;
};

struct TCanvasBrush {
  TColor Color = 0xFFFFFF;
  TCanvasBrushStyle Style = TCanvasBrushStyle::Solid;
};

class ITriggerCanvas {
 public:
  virtual ~ITriggerCanvas() = default;
  virtual void MoveTo(QPoint P) = 0;
  // From the current point up to, not including, P, which becomes the current point. Pens
  // wider than one pixel draw the whole line with round caps.
  virtual void LineTo(QPoint P) = 0;
  virtual void SetPixel(QPoint P, TColor Color) = 0;
  // Filled with the brush, outlined with the pen.
  virtual void Polygon(std::span<const QPoint> Points) = 0;

  TCanvasPen Pen;
  TCanvasBrush Brush;
};

// Draws through a painter with antialiasing off.
class TPainterTriggerCanvas final : public ITriggerCanvas {
 public:
  explicit TPainterTriggerCanvas(QPainter& APainter);
  void MoveTo(QPoint P) override { FPos = P; }
  void LineTo(QPoint P) override;
  void SetPixel(QPoint P, TColor Color) override;
  void Polygon(std::span<const QPoint> Points) override;

 private:
  void ApplyPen();
  QPainter& FPainter;
  QPoint FPos;
};
