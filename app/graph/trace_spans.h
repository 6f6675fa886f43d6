#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The column segments of a trace as spans of rows, written straight into the image. Old and New
// are erased and drawn together: with exclusive or a pixel that both cover would flip twice and
// keep its colour, so it is not touched; with a copying pen it takes the colour once. The
// result is that of drawing Old's column, then New's, column by column.

#include "graph/drawarrays/draw_list.h"

#include <memory>
#include <vector>

class QImage;
class QPainter;
struct TRasterTarget;
struct TSpanStrip;

// The rows a column covers, First <= row < End; none when End <= First. Without smoothing
// Min..Max; with smoothing Min..Max-1, a one-row column its row.
struct TColumnRows {
  int32_t First = 0, End = 0;
};
TColumnRows ColumnRowsOf(const TMinMax& AColumn, bool bSmooth);

// Exclusive-or writes of several traces held back and then written in one pass over the rows,
// each row read and written once for all traces instead of once per trace. Exclusive or does
// not depend on the order of the writes, so the picture is the one each trace would give at once,
// as long as nothing reads the image or draws on it other than by exclusive or until Flush.
class TColumnSpanBatch {
 public:
  TColumnSpanBatch();
  ~TColumnSpanBatch();  // drops what was not flushed
  TColumnSpanBatch(const TColumnSpanBatch&) = delete;
  TColumnSpanBatch& operator=(const TColumnSpanBatch&) = delete;
  void Flush();

 private:
  friend void WriteColumnSpans(const TRasterTarget&, const TDrawArray*, const TDrawArray*, bool, TColumnSpanBatch*);
  void Hold(QImage& AImage, const std::vector<const TSpanStrip*>& AStrips, uint32_t AColour);
  struct THeld;
  std::unique_ptr<THeld> FHeld;
};

// Either array may be null. Pixels outside the target's bounds stay as they are. With a batch,
// exclusive-or writes across rows wait for the batch's Flush.
void WriteColumnSpans(const TRasterTarget& ATarget, const TDrawArray* AOld, const TDrawArray* ANew, bool bSmooth,
                      TColumnSpanBatch* ABatch = nullptr);

// The same through the painter, for devices without pixels of their own (printers, previews) and
// painter states the pixel writer does not cover: two painter calls in all.
void PaintColumnSpans(QPainter& ACanvas, const TDrawArray* AOld, const TDrawArray* ANew, bool bSmooth);
