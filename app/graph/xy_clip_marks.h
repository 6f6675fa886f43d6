#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Clipping marks of an XY trace: in the shown part of the record, every sample at the smallest
// value of a source that reports low clipping, or at the largest of one that reports high
// clipping, is plotted in the trace colour; in the line styles consecutive marks at the same
// extreme of the same source are joined in the warning colour.

#include "graph/xy_mapping.h"

#include <optional>

class QPainter;

inline constexpr uint32_t kWarnLowClipped = 0x08;
inline constexpr uint32_t kWarnHighClipped = 0x10;

struct TXYClipInput {
  TXYTraceInput Trace;
  uint32_t Flags[3] = {};  // warning flags of each source; 0 for a missing one
  TColor WarningColor = 0;
};

// Draws the marks inside ARect (the rectangle the curve was drawn with) and gives the point the
// warning symbol belongs to; nothing when the pass draws nothing at all. The painter's pen is
// left as it was.
std::optional<TPoint> DrawXYClipMarks(QPainter& ACanvas, const TRect& ARect, const TXYClipInput& AInput);
