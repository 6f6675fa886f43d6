#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Graph cursors on screen: the pixel of a cursor line inside the plotting area, and the line and
// caption box drawn with an exclusive-or pen, so that drawing a line twice removes it.

#include "coregui/routines/colour_routines.h"
#include "core/objects/shared_records.h"

#include <QPoint>

class QPainter;
class TCustomGraphCursor;

// Screen positions of cursors outside the visible range.
inline constexpr int32_t kCursorBeforeRange = -10;
inline constexpr int32_t kCursorAfterRange = -20;

// A horizontal cursor's row in a plotting area AHeight high (both edges counted), the visible
// range ARange counted from the bottom. A range without width shows no cursor.
int32_t HorizontalCursorScreenPos(double APosition, const TBounds& ARange, int32_t AHeight);
// A vertical cursor's column in a plotting area AWidth wide; ARange null when the graph has no
// range scroll bar (the position is then a fraction of the width).
int32_t VerticalCursorScreenPos(double APosition, const TBounds* ARange, int32_t AWidth);

// What a cursor drawing does.
enum TCursorDrawMode : uint8_t {
  cdmErase,     // the line drawn again (removing it), the caption box painted over
  cdmUnderlay,  // the line only
  cdmCaption,   // the caption only
  cdmMoved,     // line and caption
};

struct TCursorColors {
  TColor CursorColor = 0;
  TColor BackGndColor = 0;
  QPoint Origin;  // where the painter's (0, 0) lies in the window, for the hit regions
};

// The caption box with its corner at the alignment around (X, Y) (see CursorCaptionBox). Drawn
// boxes join the cursor's hit region; erasing paints the box in the background colour.
void DrawCursorCaption(QPainter& ACanvas, TCustomGraphCursor& ACursor, const TCursorColors& AColors, int32_t X,
                       int32_t Y, int32_t HAlign, int32_t VAlign, TCursorDrawMode AMode);

// The cursor over the plotting area AWidth x AHeight (painter at its top-left corner). Only
// long cursors on screen are drawn; the painter's pen and mode are left as they were.
void DrawGraphCursor(QPainter& ACanvas, TCustomGraphCursor& ACursor, const TCursorColors& AColors, int32_t AWidth,
                     int32_t AHeight, TCursorDrawMode AMode);
