// SPDX-License-Identifier: GPL-3.0-or-later
// The strip of trigger-level symbols along the coupled scale's edge next to the graph.

#include "graph/coupled_scale.h"

#include "graph/scale_settings.h"
#include "graph/trigger_symbol.h"

#include <QPainter>

#include <QFontMetrics>

#include <cmath>

// Keeps a strip of trigger symbols beside the axis and makes room for it on screen and on paper.
// The layout stacks the visible symbols and sums their extent in FTrigsSize, which the draw area,
// the required size and the drawing then use. When that sum changes, the draw area is recalculated
// before the base class is told of the change. Drawing and printing scale the strip by the ratio
// of the canvas font to the widget font.
void TCoupledScale::LayoutTriggerSymbols() {
  if (FDestroying) return;
  QList<TTriggerSymbol*> shown;
  // Visibility is asked relative to the scale, so symbols count even while the scale itself is
  // hidden.
  for (TTriggerSymbol* symbol : FTriggerSymbols)
    if (symbol->isVisibleTo(this)) shown.append(symbol);
  int size = 0;
  if (Orientation() == ooHorizontal) {
    for (TTriggerSymbol* symbol : shown) size += symbol->height();
  } else if (Position() != opLeft) {
    for (TTriggerSymbol* symbol : shown) {
      symbol->move(size, symbol->y());
      size += symbol->width();
    }
  } else {
    // Left of the graph the strip lies against the right edge, the last symbol outermost.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
      size += (*it)->width();
      (*it)->move(width() - size, (*it)->y());
    }
  }
  if (size == FTrigsSize) return;
  FTrigsSize = size;
  CalcDrawArea();
  TSourceSinkScale::Change();
}

void TCoupledScale::CalcDrawArea() {
  TSourceSinkScale::CalcDrawArea();
  // On these two sides the strip starts at coordinate 0, next to the graph, so the whole area
  // moves past it and keeps its size.
  if (Position() == opRight) {
    FDrawArea.Left += FTrigsSize;
    FDrawArea.Right += FTrigsSize;
  } else if (Position() == opBottom) {
    FDrawArea.Top += FTrigsSize;
    FDrawArea.Bottom += FTrigsSize;
  }
}

int TCoupledScale::TriggerStripSize(const QFontMetrics& metrics) const {
  const QFontMetrics own = fontMetrics();
  const bool vertical = Orientation() == ooVertical;
  const int ownSize = vertical ? own.horizontalAdvance(u'W') : own.height();
  const int otherSize = vertical ? metrics.horizontalAdvance(u'W') : metrics.height();
  if (ownSize <= 0) return FTrigsSize;
  // A strip of 30 pixels with a W of 10 on screen and 40 on the canvas becomes 120.
  return int(std::nearbyint(double(FTrigsSize) * otherSize / ownSize));
}

int TCoupledScale::RequiredSize(const QFontMetrics& metrics) const {
  return TSourceSinkScale::RequiredSize(metrics) + TriggerStripSize(metrics);
}

void TCoupledScale::DrawTo(QPainter& ACanvas, const TRect& BoundingRect, const TRect& GridRect,
                           const TScaleSettings* Looks, const QList<double>* LabelPositions) {
  if (!Looks) Looks = Settings();
  const int b = TriggerStripSize(ACanvas.fontMetrics());
  // Splits the rectangle with the strip on the graph's side. For 100 to 200 and a strip of 20, a
  // right scale gets the strip at 100 to 120 and the axis at 120 to 200; a left scale gets the
  // axis at 100 to 180.
  TRect axis = BoundingRect, strip = BoundingRect;
  if (Orientation() == ooVertical) {
    if (Position() == opRight)
      axis.Left = strip.Right = BoundingRect.Left + b;
    else
      axis.Right = strip.Left = BoundingRect.Right - b;
  } else {
    axis.Top = strip.Bottom = BoundingRect.Top + b;
  }
  if (b > 0 && Looks)
    ACanvas.fillRect(QRect(strip.Left, strip.Top, strip.Right - strip.Left, strip.Bottom - strip.Top),
                     ToQColor(Looks->BackGndColor()));
  TSourceSinkScale::DrawTo(ACanvas, axis, GridRect, Looks, LabelPositions);
}

void TCoupledScale::PrintTo(QPainter& ACanvas, const TRect& BoundingRect, const TRect& GridRect,
                            const TScaleSettings* Looks) {
  // The axis goes first, so the symbols are painted over it.
  TSourceSinkScale::PrintTo(ACanvas, BoundingRect, GridRect, Looks);
  if (!Looks) Looks = Settings();
  QList<TTriggerSymbol*> shown;
  for (TTriggerSymbol* symbol : FTriggerSymbols)
    if (symbol->isVisibleTo(this)) shown.append(symbol);
  if (shown.isEmpty()) return;
  const bool vertical = Orientation() == ooVertical;
  const QFontMetrics own = fontMetrics(), printer = ACanvas.fontMetrics();
  const int ownSize = vertical ? own.horizontalAdvance(u'W') : own.height();
  const double c = ownSize > 0 ? double(vertical ? printer.horizontalAdvance(u'W') : printer.height()) / ownSize : 1.0;
  const TColor color = Looks ? Looks->DefaultTextColor() : TColor(0);
  // Sizes are rounded symbol by symbol, and the rounded value also advances the position, so
  // neighbours meet without a gap.
  const auto across = [c](int size) { return int(std::nearbyint(size * c)); };
  if (!vertical) {
    int y = BoundingRect.Top;
    for (TTriggerSymbol* symbol : shown) {
      const int h = across(symbol->height());
      symbol->PrintTo(ACanvas, {BoundingRect.Left, y, BoundingRect.Right, y + h}, GridRect, color);
      y += h;
    }
  } else if (Position() != opLeft) {
    int x = BoundingRect.Left;
    for (TTriggerSymbol* symbol : shown) {
      const int w = across(symbol->width());
      symbol->PrintTo(ACanvas, {x, BoundingRect.Top, x + w, BoundingRect.Bottom}, GridRect, color);
      x += w;
    }
  } else {
    // Mirrors the screen layout: the last symbol lies against the right edge and the earlier ones
    // follow to its left.
    int x = BoundingRect.Right;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
      const int w = across((*it)->width());
      (*it)->PrintTo(ACanvas, {x - w, BoundingRect.Top, x, BoundingRect.Bottom}, GridRect, color);
      x -= w;
    }
  }
}
