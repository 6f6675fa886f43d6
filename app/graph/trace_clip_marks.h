#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Clipping marks of a time, frequency or bin trace: the clipped ends of its columns in the
// warning colour and a warning symbol beside the first of them, whose hint names the channels.

#include "coregui/routines/colour_routines.h"
#include "graph/drawarrays/draw_list.h"
#include "objectmodel/routines/rect_routines.h"

#include <QString>

class QPainter;
class TRegionList;

inline constexpr uint32_t kWarnUpstreamClipped = 0x20;

// Where a symbol's hint goes: the region list, the offset from the painter's coordinates to
// the window's, and the text. No region is made without a list or text.
struct TWarningHint {
  TRegionList* Regions = nullptr;
  TPoint Origin;
  QString Text;
};

// The symbol beside (X, Y): left of the point unless that leaves ARect, below or above it,
// pushed inside ARect. Its size follows the painter's font.
void DrawWarningSymbolAt(QPainter& ACanvas, int32_t X, int32_t Y, bool bBelow, const TRect& ARect, TColor ASymbolColor,
                         TColor AOutlineColor, const TWarningHint& AHint);

// Marks for the flags 8 (low clipping), 16 (high clipping) and 32 (clipping upstream) on the
// columns of New; the painter's pen and mode are left as they were.
void DrawClipMarks(QPainter& ACanvas, const TDrawList& AList, uint32_t AFlags, const TRect& ARect, TColor AWarningColor,
                   TColor ABackGndColor, const TWarningHint& AHint);
