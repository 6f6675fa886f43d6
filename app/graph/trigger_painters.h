#pragma once
// Painters of trigger symbols. They work in "across" (the strip across the scale that a symbol
// occupies: AbsoluteLeft .. AbsoluteLeft + Width) and "along" (the scale's direction)
// coordinates, exchanged for symbols on horizontal scales. The screen painter draws shadowed
// 3-D lines, the print painter plain ones in the canvas pen.

#include "coregui/routines/colour_routines.h"

#include <QList>
#include <QPoint>
#include <array>

class QPainter;

// 3-D looking polylines: a dark edge, the line in its colour and a light edge.
class TShadowLines {
 public:
  explicit TShadowLines(QPainter* ACanvas = nullptr) : Canvas(ACanvas) {}

  // Line, highlight, shadow, dark edge.
  static constexpr std::array<TColor, 4> kDefaultColors{0xC0DCC0, 0xFFFFFF, 0xA4A0A0, 0x406060};

  void MoveTo(int X, int Y) { FPenPos = QPoint(X, Y); }
  // Draws from the pen position, PenWidth wide, with round ends when RoundEnds is set.
  void LineTo(int X, int Y);

  QPainter* Canvas;
  std::array<TColor, 4> Colors = kDefaultColors;
  int PenWidth = 3;
  bool RoundEnds = false;

 private:
  QPoint FPenPos;
};

class TCustomTriggerPainter {
 public:
  explicit TCustomTriggerPainter(QPainter* ACanvas) : Canvas(ACanvas) {}
  virtual ~TCustomTriggerPainter() = default;

  virtual int PenWidth() const { return FPenWidth; }
  void SetPenWidth(int value) { FPenWidth = value; }
  // Plain lines in the canvas pen.
  virtual void MoveToEx(int across, int along);
  virtual void LineToEx(int across, int along);
  // Filled: the base spans the full width at baseAlong, the tip lies mid-width at tipAlong.
  virtual void Triangle(int baseAlong, int tipAlong);
  // A polyline with marked ends: MoveTo3d starts it, a LineTo3d with bEnd finishes it.
  virtual void MoveTo3d(int across, int along, bool bStart);
  virtual void LineTo3d(int across, int along, bool bEnd);
  void PolygonEx(const QList<QPoint>& acrossAlong);

  QPainter* Canvas;
  bool SwitchXY = false;
  int AbsoluteLeft = 0;
  int Width = 0;

 protected:
  QPoint ToXY(int across, int along) const { return SwitchXY ? QPoint(along, across) : QPoint(across, along); }
  int FPenWidth = 1;
  // Whether the next 3-D segment starts or ends a marked polyline.
  bool RoundSegment(bool bEnd);
  QPoint FPenPos;
  bool FPolylineStart = false;
  bool FFirstSegment = false;
};

class TTriggerPainterScreen : public TCustomTriggerPainter {
 public:
  TTriggerPainterScreen(QPainter* ACanvas, TShadowLines* AShadowLines);
  void MoveTo3d(int across, int along, bool bStart) override;
  void LineTo3d(int across, int along, bool bEnd) override;

 private:
  TShadowLines* FShadowLines;
};

class TTriggerPainterPrint : public TCustomTriggerPainter {
 public:
  using TCustomTriggerPainter::TCustomTriggerPainter;
  // A dotted pen is drawn dot by dot, one dot every two pen widths.
  void LineToEx(int across, int along) override;
};
