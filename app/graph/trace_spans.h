#pragma once
// The column segments of a trace as spans of rows, written straight into the image. Old and New
// are erased and drawn together: with exclusive or a pixel that both cover would flip twice and
// keep its colour, so it is not touched; with a copying pen it takes the colour once. The
// result is that of drawing Old's column, then New's, column by column.

#include "graph/drawarrays/draw_list.h"

class QPainter;
struct TRasterTarget;

// The rows a column covers, First <= row < End; none when End <= First. Without smoothing
// Min..Max; with smoothing Min..Max-1, a one-row column its row.
struct TColumnRows {
  int32_t First = 0, End = 0;
};
TColumnRows ColumnRowsOf(const TMinMax& AColumn, bool bSmooth);

// Either array may be null. Pixels outside the target's bounds stay as they are.
void WriteColumnSpans(const TRasterTarget& ATarget, const TDrawArray* AOld, const TDrawArray* ANew, bool bSmooth);

// The same through the painter, for devices without pixels of their own (printers, previews) and
// painter states the pixel writer does not cover: two painter calls in all.
void PaintColumnSpans(QPainter& ACanvas, const TDrawArray* AOld, const TDrawArray* ANew, bool bSmooth);
