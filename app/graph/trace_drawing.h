#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of a time, frequency or bin trace: one vertical segment per pixel column of its
// draw list, and point markers along it. Both draw with the painter's pen, so an exclusive-or
// pen removes what an earlier call with the same arrays drew.

#include "coregui/routines/canvas_drawing.h"
#include "graph/drawarrays/draw_list.h"

#include <vector>

class QPainter;
class TColumnSpanBatch;

// Columns of Old (when erasing) and of New (when drawing), as if Old's column were drawn before
// New's in each column. Without smoothing a column covers its rows Min..Max; with smoothing
// Min..Max-1, a one-row column its row. On an image the pixels are written directly, elsewhere
// the painter gets all segments in one call. With a batch, exclusive-or pixels may wait for its
// Flush (see TColumnSpanBatch).
void DrawMinMaxSegments(QPainter& ACanvas, const TDrawList& AList, bool bEraseOld, bool bDrawNew, bool bSmooth,
                        TColumnSpanBatch* ABatch = nullptr);

// The marker of trace number ANumber (1 + its index): nine hollow shapes, then seven filled
// ones, repeating every 16 traces.
TPointSymbol LineMarkerSymbol(int32_t ANumber);

// The columns of a trace's markers on AColumns columns for a marker size ASize: spaced evenly
// and staggered by the trace's place among ALineCount traces; none when too narrow.
std::vector<int32_t> LineMarkerColumns(int32_t AColumns, int32_t ASize, int32_t ANumber, int32_t ALineCount);

// Markers of trace ANumber of ALineCount at the middle of their columns, sized from the
// painter's font.
void DrawMarkers(QPainter& ACanvas, const TDrawList& AList, bool bEraseOld, bool bDrawNew, int32_t ANumber,
                 int32_t ALineCount);
