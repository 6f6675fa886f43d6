// SPDX-License-Identifier: GPL-3.0-or-later
// How a graph paints: the plotting rectangle, the back buffer and its holds, the underlay under
// the traces, and the cursors drawn over them by exclusive or.

#include "graph/dx_graph.h"

#include "coregui/resources/small_controls.h"
#include "coregui/routines/colour_routines.h"
#include "coregui/routines/recycled_image_pages.h"
#include "graph/cursor_view.h"
#include "graph/dock_layout.h"
#include "graph/graph_cursors.h"
#include "graph/graph_legend.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"
#include "graph/line_captions.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/scale_settings.h"
#include "graph/sink_line.h"
#include "graph/source_captions.h"
#include "graph/top_panel.h"
#include "graph/trace_spans.h"

#include <QPaintEngine>
#include <QPainter>

namespace {

void ShrinkRect(TRect& r, int32_t n) {
  r.Left += n;
  r.Top += n;
  r.Right -= n;
  r.Bottom -= n;
}

}  // namespace

void TDXGraph::UpdateDrawRect() {
  int32_t top = 0, bottom = 0, left = 0, right = 0;
  for (QObject* object : children()) {
    const auto* child = qobject_cast<QWidget*>(object);
    if (!child || child->isHidden() || child->isWindow()) continue;
    switch (DockAlign(child)) {
      case TAlign::alTop: top += child->height(); break;
      case TAlign::alBottom: bottom += child->height(); break;
      case TAlign::alLeft: left += child->width(); break;
      case TAlign::alRight: right += child->width(); break;
      default:
        if (child == FScrollBar) bottom += child->height();
        if (child == FTopPanel) top += child->height();
    }
  }
  FGrid->SetRect(&FDrawRect);
  const QRect inside = contentsRect();
  FDrawRect = {inside.left() + left, inside.top() + top, inside.left() + inside.width() - right,
               inside.top() + inside.height() - bottom};
  ShrinkRect(FDrawRect, FScreenBorderSize);
  if (FDrawRect.Left >= FDrawRect.Right) FDrawRect.Right = FDrawRect.Left + 1;
  if (FDrawRect.Top >= FDrawRect.Bottom) FDrawRect.Bottom = FDrawRect.Top + 1;
  ForEachCursor([this](TCustomGraphCursor* c) { UpdateCursorScreenPos(c); });
}

void TDXGraph::SetScreenBorderSize(int32_t value) {
  if (value == FScreenBorderSize) return;
  FScreenBorderSize = std::max(value, 0);
  UpdateDrawRect();
  InvalidateAll();
}

void TDXGraph::SetScreenBorderColor(TColor value) {
  if (value == FScreenBorderColor) return;
  FScreenBorderColor = value;
  InvalidateAll();
}

void TDXGraph::SetBorderWidth(int32_t value) {
  value = std::max(value, 0);
  if (value == BorderWidth()) return;
  setContentsMargins(value, value, value, value);
  LayoutChanged();
}

TColor TDXGraph::Color() const { return FColor ? *FColor : FromQColor(palette().window().color()); }

void TDXGraph::SetColor(TColor value) {
  if (value == Color()) return;
  FColor = value;
  InvalidateAll();
}

void TDXGraph::ForEachCursor(const std::function<void(TCustomGraphCursor*)>& AVisit) const {
  for (const TCursorPair* pair : {&FHCursors, &FVCursors, &FPhaseCursors})
    for (const auto& cursor : *pair)
      if (cursor) AVisit(cursor.get());
  if (FZeroCursor) AVisit(FZeroCursor.get());
}

bool TDXGraph::DrawRectNeedsPaint() const {
  const QRect area(QPoint(FDrawRect.Left, FDrawRect.Top), QPoint(FDrawRect.Right, FDrawRect.Bottom));
  return FInvalidRegion.intersected(area) == QRegion(area);
}

void TDXGraph::ShowWindowImage() {
  if (!FPainting) update();
}

void TDXGraph::ValidateBackBuffer() {
  if (FBackBuffer.isNull() || FBackBuffer.width() != RectWidthIncl(FDrawRect) ||
      FBackBuffer.height() != RectHeightIncl(FDrawRect))
    CreateBackBuffer();
}

void TDXGraph::CreateBackBuffer() {
  CatchUpWindowImage();
  // The last one freed is taken again when it fits: a new picture costs the faults of its pages,
  // and new data frees the back buffer at every frame. Else both go before the new one is made,
  // which may take their pages.
  const QSize size(RectWidthIncl(FDrawRect), RectHeightIncl(FDrawRect));
  if (FSpareBackBuffer.size() == size) std::swap(FBackBuffer, FSpareBackBuffer);
  FSpareBackBuffer = QImage();
  if (FBackBuffer.size() != size) RemakeImage(FBackBuffer, size, QImage::Format_RGB32);
  ClearBackBuffer();
  QPainter canvas(&FBackBuffer);
  DrawUnderlay(canvas);
}

void TDXGraph::ClearBackBuffer() {
  CatchUpWindowImage();
  if (!FBackBuffer.isNull()) FBackBuffer.fill(ToQColor(FSettings->BackGndColor()));
}

void TDXGraph::FreeBackBuffer() {
  if (FBackBuffer.isNull()) return;
  // A window image behind it catches up from the spare.
  std::swap(FSpareBackBuffer, FBackBuffer);
  FBackBuffer = QImage();
  for (const auto& line : FLines) line->MarkOtherData();
}

void TDXGraph::RemakeWindowImage() {
  // Its pages may be a freed picture's: nothing of that shows where the plot and the children
  // leave it.
  RemakeImage(FWindowImage, size(), QImage::Format_RGB32);
  FWindowImage.fill(ToQColor(Color()));
}

void TDXGraph::BltBackBufferNow() {
  if (!FBackBuffer.isNull()) {
    if (FWindowImage.size() != size()) RemakeWindowImage();
    // The paint that follows shows the back buffer itself, and a copy the next one would replace
    // is left out.
    FWindowImageBehind = true;
    FBehindAt = QPoint(FDrawRect.Left, FDrawRect.Top);
    if (!FPainting) CatchUpWindowImage();
    UpdateOverlays();
    ShowWindowImage();
  }
  FBackBltNeeded = false;
}

void TDXGraph::BackBlt() {
  if (FHoldBackBltCount <= 0)
    BltBackBufferNow();
  else
    FBackBltNeeded = true;
}

const QImage& TDXGraph::ShownBackBuffer() const { return FBackBuffer.isNull() ? FSpareBackBuffer : FBackBuffer; }

void TDXGraph::CatchUpWindowImage() {
  if (!FWindowImageBehind) return;
  FWindowImageBehind = false;
  QPainter(&FWindowImage).drawImage(FBehindAt, ShownBackBuffer());
}

void TDXGraph::CatchUpWindowImageEdges() {
  if (!FWindowImageBehind) return;
  FWindowImageBehind = false;
  const QImage& shown = ShownBackBuffer();
  const int32_t w = shown.width(), h = shown.height();
  QPainter canvas(&FWindowImage);
  canvas.drawImage(FBehindAt + QPoint(w - 1, 0), shown, QRect(w - 1, 0, 1, h));
  canvas.drawImage(FBehindAt + QPoint(0, h - 1), shown, QRect(0, h - 1, w, 1));
}

void TDXGraph::ReleaseBackBlt() {
  if (FHoldBackBltCount <= 0) return;
  if (--FHoldBackBltCount == 0 && FBackBltNeeded) BltBackBufferNow();
}

void TDXGraph::RedrawRememberedUnderlay() {
  if (!FActions.acRememberLines->isChecked() || FBackBuffer.isNull()) return;
  ClearBackBuffer();
  QPainter canvas(&FBackBuffer);
  DrawUnderlay(canvas);
}

void TDXGraph::DrawUnderlay(QPainter& ACanvas) {
  ACanvas.save();
  ACanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  FGrid->Draw(ACanvas, QPoint(0, 0));
  QPoint legendPos(4, 5);
  if (FCursorView) {
    FCursorView->LegendReplacesSourceCol = FSettings->ShowLegend();
    FCursorView->PrintTo(ACanvas, QRect(legendPos, QSize(RectWidthIncl(FDrawRect), RectHeightIncl(FDrawRect))),
                         &FSettings->ScaleSettings());
  }
  if (FSettings->ShowLegend() && !FLines.empty()) {
    std::vector<TLegendRow> rows;
    for (const auto& line : FLines)
      rows.push_back({GetSinkCaption(line.get()), GetLineCaption(line.get()), line->Visible(), line->Color(),
                      int32_t(line->GetNumber())});
    const TScaleSettings& scales = FSettings->ScaleSettings();
    // Below the embedded table's heading row, so that each trace's row lines up with its values.
    if (FCursorView) legendPos.ry() += CursorViewLegendOffset(ACanvas);
    DrawLegend(ACanvas, legendPos, rows,
               {FSettings->GridSettings().Color(), scales.AlwaysUseDefaultColor(), scales.DefaultTextColor(),
                FSettings->ShowMarkers(), false});
  }
  ACanvas.restore();
  DrawCursors(ACanvas, QPoint(FDrawRect.Left, FDrawRect.Top), cdmUnderlay);
  DrawCommentLines(ACanvas);
}

void TDXGraph::PaintDirectUnderlay() {
  CatchUpWindowImage();
  QPainter canvas(&FWindowImage);
  // Filled as a rectangle fill does: without its right and bottom edge.
  canvas.fillRect(
      QRect(FDrawRect.Left, FDrawRect.Top, FDrawRect.Right - FDrawRect.Left, FDrawRect.Bottom - FDrawRect.Top),
      ToQColor(FSettings->BackGndColor()));
  canvas.translate(FDrawRect.Left, FDrawRect.Top);
  DrawUnderlay(canvas);
}

void TDXGraph::DrawBorderFrames() {
  QPainter canvas(&FWindowImage);
  canvas.setPen(QPen(ToQColor(FScreenBorderColor), 1));
  canvas.setBrush(Qt::NoBrush);
  QRect frame(QPoint(FDrawRect.Left, FDrawRect.Top), QPoint(FDrawRect.Right, FDrawRect.Bottom));
  for (int32_t i = 0; i < FScreenBorderSize; ++i) {
    frame.adjust(-1, -1, 1, 1);
    canvas.drawRect(frame.adjusted(0, 0, -1, -1));
  }
}

void TDXGraph::PaintCycle() {
  FGrid->Validate();
  FRegionList.Clear();
  if (FBackBuffer.isNull() || FDrawOnlyOnPaint)
    for (const auto& line : FLines) line->ClearEraseFlags();
  const bool onlyOnPaint = DrawsOnlyOnPaint();
  // Drawing only on paint, the cycle draws the whole back buffer anew and lays it onto the window
  // image at its end, or, without a back buffer then, fills the window image's plot but its last
  // row and column; until then nothing looks at the plot, so only those catch up. Else the whole
  // window image catches up first.
  const bool redrawn = onlyOnPaint && !FActions.acRememberLines->isChecked();
  if (redrawn)
    CatchUpWindowImageEdges();
  else
    CatchUpWindowImage();
  if (onlyOnPaint) {
    if (redrawn && !FBackBuffer.isNull()) {
      ClearBackBuffer();
      QPainter canvas(&FBackBuffer);
      DrawUnderlay(canvas);
    }
  } else {
    FSpareBackBuffer = QImage();  // drawing at once keeps none
    PaintDirectUnderlay();
  }
  HoldBackBlt();
  // The list may change while a trace draws (a trace that removes itself), so it is copied.
  const auto lines = FLines;
  {
    // The main layers draw only segments and markers, so the exclusive-or segments of all traces
    // can wait and be written in one pass; the top layers and the cursors draw over the result.
    if (!FSpanBatch) FSpanBatch = std::make_unique<TColumnSpanBatch>();
    struct TBatchScope {
      TDXGraph& graph;
      ~TBatchScope() {
        graph.FBatchingSpans = false;
        graph.FSpanBatch->Flush();
      }
    } scope{*this};
    FBatchingSpans = true;
    for (const auto& line : lines) line->Draw(sldsMainLayer);
  }
  for (const auto& line : lines) line->Draw(sldsTopLayer);
  const QPoint origin(FDrawRect.Left, FDrawRect.Top);
  if (onlyOnPaint && !FBackBuffer.isNull()) {
    QPainter canvas(&FBackBuffer);
    DrawCursors(canvas, origin, cdmCaption);
  } else {
    QPainter canvas(&FWindowImage);
    canvas.translate(origin);
    DrawCursors(canvas, origin, cdmCaption);
  }
  FBackBltNeeded = true;
  ReleaseBackBlt();
  if (onlyOnPaint && FBackBuffer.isNull()) PaintDirectUnderlay();
  DrawBorderFrames();
  FResized = false;
}

void TDXGraph::ShowWindowImageOn(QPainter& ACanvas) {
  // The children cut the exposed region into several rectangles. Clipped to the whole region the
  // painter blends the picture span by span; clipped to one rectangle at a time it copies rows.
  const QTransform& toDevice = ACanvas.deviceTransform();
  const QRegion exposed = toDevice.type() <= QTransform::TxTranslate && ACanvas.paintEngine()
                              ? ACanvas.paintEngine()->systemClip().translated(-int(toDevice.dx()), -int(toDevice.dy()))
                              : QRegion();
  if (exposed.isEmpty()) {
    CatchUpWindowImage();
    ACanvas.drawImage(0, 0, FWindowImage);
    return;
  }
  const auto show = [&](const QRect& APart, const QImage& AFrom, QPoint AAt) {
    ACanvas.setClipRect(APart);
    ACanvas.drawImage(APart.topLeft(), AFrom, APart.translated(-AAt));
  };
  // The plot of a window image behind its back buffer is shown from the back buffer.
  const QImage& shown = ShownBackBuffer();
  const QRect plot = FWindowImageBehind ? QRect(FBehindAt, shown.size()) : QRect();
  for (const QRect& part : exposed) {
    for (const QRect& own : QRegion(part).subtracted(plot)) show(own, FWindowImage, {});
    if (part.intersects(plot)) show(part & plot, shown, FBehindAt);
  }
  ACanvas.setClipping(false);
}

void TDXGraph::PaintContent() {
  const bool fresh = FWindowImage.size() != size();
  if (fresh) {
    FWindowImageBehind = false;
    RemakeWindowImage();
  }
  if (fresh || !FInvalidRegion.isEmpty()) {
    // What is invalidated while the cycle runs is painted by the next paint.
    FInvalidRegion = QRegion();
    struct TPaintingScope {
      bool& painting;
      ~TPaintingScope() { painting = false; }
    } scope{FPainting = true};
    PaintCycle();
  }
  QPainter canvas(this);
  ShowWindowImageOn(canvas);
  // The margin lies outside what the graph draws on: the plot's last row and column reach into it.
  for (const QRect& part : QRegion(rect()).subtracted(contentsRect())) canvas.fillRect(part, ToQColor(Color()));
}

void TDXGraph::UpdateCursorScreenPos(TCustomGraphCursor* ACursor) {
  if (!ACursor) return;
  const int32_t w = RectWidthIncl(FDrawRect), h = RectHeightIncl(FDrawRect);
  const bool horizontalCursor = ACursor == FHCursors[0].get() || ACursor == FHCursors[1].get();
  if (horizontalCursor) {
    ACursor->nScreenPos = HorizontalCursorScreenPos(ACursor->Position(), FVerticalRange, h);
    // Two horizontal cursors at one value are drawn a pixel apart.
    if (FHCursors[0] && FHCursors[1] && FHCursors[0]->nScreenPos >= 0 &&
        FHCursors[0]->nScreenPos == FHCursors[1]->nScreenPos)
      ++ACursor->nScreenPos;
    return;
  }
  const TBounds visible{FScrollBar->Min(), FScrollBar->Max()};
  ACursor->nScreenPos =
      VerticalCursorScreenPos(ACursor->Position(), FGraphType == gtXY ? &FHorizontalRange : &visible, w);
  const bool columnCursor = ACursor != FZeroCursor.get();
  if (!columnCursor) return;
  // No two vertical or phase cursors share a pixel column.
  const std::array<TCustomGraphCursor*, 4> others{FVCursors[0].get(), FVCursors[1].get(), FPhaseCursors[0].get(),
                                                  FPhaseCursors[1].get()};
  for (bool moved = true; moved;) {
    moved = false;
    for (TCustomGraphCursor* other : others)
      if (other && other != ACursor && other->nScreenPos >= 0 && other->nScreenPos == ACursor->nScreenPos) {
        ++ACursor->nScreenPos;
        moved = true;
      }
  }
}

void TDXGraph::DrawCursors(QPainter& ACanvas, QPoint AOrigin, TCursorDrawMode AMode) {
  const TCursorColors colors{FSettings->CursorColor(), FSettings->BackGndColor(), AOrigin};
  const int32_t w = RectWidthIncl(FDrawRect), h = RectHeightIncl(FDrawRect);
  ForEachCursor([&](TCustomGraphCursor* c) { DrawGraphCursor(ACanvas, *c, colors, w, h, AMode); });
}

void TDXGraph::DrawCursorNow(TCustomGraphCursor* ACursor, TCursorDrawMode AMode) {
  if (!ACursor) return;
  CatchUpWindowImage();
  // A caption box cannot be taken away by drawing it again.
  if (AMode == cdmErase && !ACursor->Caption().isEmpty()) {
    FInvalidRegion += rect();
    update();
  }
  const TCursorColors colors{FSettings->CursorColor(), FSettings->BackGndColor(),
                             QPoint(FDrawRect.Left, FDrawRect.Top)};
  const int32_t w = RectWidthIncl(FDrawRect), h = RectHeightIncl(FDrawRect);
  if (FWindowImage.size() == size()) {
    QPainter canvas(&FWindowImage);
    canvas.translate(colors.Origin);
    DrawGraphCursor(canvas, *ACursor, colors, w, h, AMode);
  }
  if (!FBackBuffer.isNull()) {
    QPainter canvas(&FBackBuffer);
    DrawGraphCursor(canvas, *ACursor, colors, w, h, AMode);
  }
  ShowWindowImage();
}

void TDXGraph::MoveCursorOnScreen(TCustomGraphCursor* ACursor) {
  DrawCursorNow(ACursor, cdmErase);
  UpdateCursorScreenPos(ACursor);
  DrawCursorNow(ACursor, cdmMoved);
}
