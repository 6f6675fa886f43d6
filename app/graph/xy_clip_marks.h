#pragma once
// Clipping marks of an XY trace: in the shown part of the record, every sample at the smallest
// value of a source that reports low clipping, or at the largest of one that reports high
// clipping, is plotted in the trace colour; in the line styles consecutive marks at the same
// extreme of the same source are joined in the warning colour.

#include "graph/drawarrays/draw_array_input.h"
#include "coregui/routines/colour_routines.h"
#include "objectmodel/routines/rect_routines.h"

#include <optional>

class QPainter;

inline constexpr uint32_t kWarnLowClipped = 0x08;
inline constexpr uint32_t kWarnHighClipped = 0x10;

struct TXYClipInput {
  // Y, X and the optional colour source; all are read as the sample type of the first.
  const TSourceData* Sources[3] = {};
  int32_t SourceCount = 0;
  uint32_t Flags[3] = {};  // warning flags of each source; 0 for a missing one
  const TDrawScale* Scales[2] = {};  // vertical and horizontal scale; null when not coupled
  TBounds Record{0, 1};  // the range scroll bar: the shown part of the record
  TDrawStyle DrawStyle = dsNoInterpolation;
  TColor TraceColor = 0;
  TColor WarningColor = 0;
};

// Draws the marks inside ARect (the rectangle the curve was drawn with) and gives the point the
// warning symbol belongs to; nothing when the pass draws nothing at all. The painter's pen is
// left as it was.
std::optional<TPoint> DrawXYClipMarks(QPainter& ACanvas, const TRect& ARect, const TXYClipInput& AInput);
