#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Many lines of one pen drawn as CanvasLine draws each, in two painter calls instead of one per
// line. With one pen their order never shows, copied or by exclusive or; a change of pen is a
// flush. With a pen of one pixel, pixels added one after another along a row are drawn as one
// line: a painter that scales the drawing down (a print preview) shows lines, while single points
// may fall between its pixels.

#include <QLine>
#include <QList>
#include <QPoint>

class QPainter;

class TCanvasLineBatch {
 public:
  void Add(QPoint From, QPoint To);
  qsizetype Size() const { return FLines.size() + FPoints.size(); }
  // Draws what was added with the painter's pen and starts empty again.
  void Flush(QPainter& Canvas);

 private:
  QList<QLine> FLines;
  QList<QPoint> FPoints;  // lines one pixel long
};
