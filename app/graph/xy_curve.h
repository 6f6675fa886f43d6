#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The curve of an XY trace, sample by sample from the raw buffers of its sources: joined
// points in the line styles, single pixels with dsDot. A colour source colours each segment
// from the trace's colour table.

#include "graph/xy_mapping.h"

#include <vector>

class QImage;
class QPainter;

// Draws inside ARect with the painter's pen; AColorArray is the trace's table of 256 colours.
// A colour source that does not cover the shown part, or a table of another size, leaves the
// curve in the pen's colour. With ACoverage, an 8-bit picture of the canvas's size, the lines of
// a curve in the pen's colour that are written straight into pixels mark their pixels there
// instead of the canvas. Returns whether anything was drawn on the canvas.
bool DrawXY(QPainter& ACanvas, const TRect& ARect, const TXYTraceInput& AInput, const std::vector<TColor>& AColorArray,
            QImage* ACoverage = nullptr);
