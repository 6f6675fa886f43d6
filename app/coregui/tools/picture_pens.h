#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The outline pen the strip tool's own pictures draw their lines with.

#include <QPainter>

inline void Pen(QPainter& p, const QColor& colour, qreal width = 1.4) {
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
}
