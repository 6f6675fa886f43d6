// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a graph: the whole graph rendered into a rectangle of any painter (a printer page, the
// print preview, an image), every part measured for that painter and drawn from the data in the
// colours of an appearance, without the screen's buffers.

#include "coregui/resources/small_controls.h"
#include "coregui/routines/canvas_drawing.h"
#include "graph/comment.h"
#include "graph/cursor_view.h"
#include "graph/cursor_window.h"
#include "graph/cursor_window_xy.h"
#include "graph/drawarrays/draw_array_input.h"
#include "graph/dx_graph.h"
#include "graph/graph_cursor_drawing.h"
#include "graph/graph_legend.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/graph_source_data.h"
#include "graph/grid.h"
#include "graph/line_captions.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/peak_marks.h"
#include "graph/scale_container.h"
#include "graph/scale_settings.h"
#include "graph/signal_clipping.h"
#include "graph/sink_line.h"
#include "graph/source_captions.h"
#include "graph/trace_clip_marks.h"
#include "graph/trace_drawing.h"
#include "graph/values/value_collection.h"
#include "graph/xy_clip_marks.h"
#include "graph/xy_curve.h"
#include "signals/custom_source.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

constexpr int32_t kArrowHeadSize = 6;
// PrintTo draws the plot only when both its width and its height are above this number. At 5 the
// frame, grid and traces are left out, while tables and scales are still printed.
constexpr int32_t kSmallestPlot = 5;

// Right and Bottom are exclusive here: {10, 20, 110, 70} becomes a rectangle of 100 by 50 at (10,
// 20).
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// The metrics are taken for the painter's device, as a printer has a different resolution from the
// screen and screen metrics would give wrong widths.
int32_t TextWidth(QPainter& ACanvas, const QString& AText) {
  return QFontMetrics(ACanvas.font(), ACanvas.device()).horizontalAdvance(AText);
}

int32_t TextHeight(QPainter& ACanvas, const QString& AText) {
  // This is the height of the characters given, not of a text line, so "a" yields less than the
  // font's height. PrintTo uses half of it as a narrow gap.
  return QFontMetrics(ACanvas.font(), ACanvas.device()).boundingRect(AText).height();
}

QFontMetrics MetricsOf(QPainter& ACanvas) { return QFontMetrics(ACanvas.font(), ACanvas.device()); }

// isHidden() tells whether the control itself was hidden. isVisible() would also be false when a
// parent is not on screen, and a graph in a closed window would then print without scales.
bool Shown(const QWidget* AControl) { return !AControl->isHidden(); }

bool DrawsOnRaster(QPainter& ACanvas) {
  const QPaintEngine* engine = ACanvas.paintEngine();
  return engine && engine->type() == QPaintEngine::Raster;
}

// Traces in one forced colour are never combined by exclusive or.
bool PlotCombinesByXor(bool bDrawXOR, const TGraphSettings& Looks) {
  // Two traces of the same colour would cancel each other to the background wherever they overlap,
  // so a forced colour turns the combination off.
  return bDrawXOR && !Looks.ScaleSettings().AlwaysUseDefaultColor();
}

}  // namespace

// Works from the outside in: page background, value table, scales around the plot, and the plot in
// what is left. Without an appearance of its own or a general one in GraphPrintAppearance, nothing
// is drawn. The painter's state is restored at the end.
void TDXGraph::PrintTo(QPainter& ACanvas, const TRect& ARect, const TGraphSettings* Looks) {
  if (!Looks) Looks = GraphPrintAppearance;
  if (!Looks) return;
  const TScaleSettings& scales = Looks->ScaleSettings();
  TRect page = ARect;
  ACanvas.save();
  const QColor pageColor = ToQColor(scales.BackGndColor());
  ACanvas.setPen(pageColor);
  ACanvas.setBrush(pageColor);
  ACanvas.fillRect(ToQRect(page), pageColor);

  if (const TCursorWindow* window = CursorWindow(); window && window->ValueCollection()) {
    TValueCollection* table = window->ValueCollection();
    const bool baseInfo = window->ShowBaseInfo();
    const QSize needed = table->RequiredSize(ACanvas, baseInfo);
    table->PrintTo(ACanvas, QRect(page.Left, page.Top, page.Right - page.Left, needed.height()),
                   ToQColor(Looks->BackGndColor()), pageColor, ToQColor(scales.DefaultTextColor()), baseInfo);
    // The table takes its height from the top of the page, and everything below is laid out in the
    // remainder.
    page.Top += needed.height() + TextHeight(ACanvas, QStringLiteral("a")) / 2;
  } else if (TCursorWindowXY* windowXY = CursorWindowXY()) {
    const QSize needed = windowXY->RequiredSize(ACanvas);
    windowXY->PrintTo(ACanvas, QRect(page.Left, page.Top, page.Right - page.Left, needed.height()),
                      ToQColor(Looks->BackGndColor()), pageColor, ToQColor(scales.DefaultTextColor()));
    page.Top += needed.height() + TextHeight(ACanvas, QStringLiteral("a")) / 2;
  }

  TRect plot = page;
  if (FShowControls) {
    const QFontMetrics metrics = MetricsOf(ACanvas);
    const bool leftShown = Shown(FLeftScales), rightShown = Shown(FRightScales), bottomShown = Shown(FBottomScales);
    // The margin must hold both the left scale and the part of the bottom scale that reaches out
    // before the plot. With 40 and 12 it is 40, and with the left scale hidden it is 12.
    const int32_t left = std::max(leftShown ? FLeftScales->RequiredSize(metrics) : 0,
                                  bottomShown ? FBottomScales->RequiredBeginSpace(metrics) : 0);
    const int32_t right = std::max(rightShown ? FRightScales->RequiredSize(metrics) : 0,
                                   bottomShown ? FBottomScales->RequiredEndSpace(metrics) : 0);
    // This strip lies between the plot and the bottom scale. It keeps room for the lower ends of
    // the side scales even when the scroll bar is hidden.
    int32_t scrollHeight =
        std::max(FLeftScales->RequiredBeginSpace(metrics), FRightScales->RequiredBeginSpace(metrics));
    if (Shown(FScrollBar)) scrollHeight = std::max(scrollHeight, FScrollBar->RequiredSize(ACanvas));
    const int32_t top = std::max({leftShown ? FLeftScales->RequiredEndSpace(metrics) : 0,
                                  rightShown ? FRightScales->RequiredEndSpace(metrics) : 0, 0});
    plot.Left += left;
    plot.Right -= right;
    // With a page ending at 500, a bottom scale of 30 and a strip of 10, the plot ends at 460, the
    // strip covers 460 to 470 and the scale 470 to 500.
    plot.Bottom -= (bottomShown ? FBottomScales->RequiredSize(metrics) : 0) + scrollHeight;
    plot.Top += top;
    // All four margins must be settled before the first scale is printed, because each scale
    // aligns itself with the final plot. The rectangles run along the whole page side, which
    // leaves room for labels beyond the plot's corners.
    if (leftShown) FLeftScales->PrintTo(ACanvas, {page.Left, page.Top, plot.Left, page.Bottom}, plot, &scales);
    if (rightShown) FRightScales->PrintTo(ACanvas, {plot.Right, page.Top, page.Right, page.Bottom}, plot, &scales);
    if (Shown(FScrollBar))
      FScrollBar->PrintTo(ACanvas, {plot.Left, plot.Bottom, plot.Right, plot.Bottom + scrollHeight},
                          scales.BackGndColor(), scales.DefaultTextColor(), Looks->BackGndColor());
    if (bottomShown)
      FBottomScales->PrintTo(ACanvas, {page.Left, plot.Bottom + scrollHeight, page.Right, page.Bottom}, plot, &scales);
  }

  if (RectWidthIncl(plot) > kSmallestPlot && RectHeightIncl(plot) > kSmallestPlot) {
    ACanvas.setPen(ToQColor(Looks->GridSettings().Color()));
    ACanvas.setBrush(ToQColor(Looks->BackGndColor()));
    // With a pen one pixel wide, drawRect covers one pixel more than the rectangle's size, hence
    // the adjustment. The plot then shrinks by one on each side so that its contents leave the
    // frame uncovered.
    ACanvas.drawRect(ToQRect(plot).adjusted(0, 0, -1, -1));
    plot = {plot.Left + 1, plot.Top + 1, plot.Right - 1, plot.Bottom - 1};
    ACanvas.save();
    // This replaces any clip the painter already had. The save above and the restore below bring
    // the earlier one back.
    ACanvas.setClipRect(ToQRect(plot), Qt::ReplaceClip);
    // Exclusive or needs a raster engine; elsewhere (printers, their preview, PDF, SVG) the plot
    // is drawn as lines, which a preview still shows when it scales the page down.
    if (DrawsOnRaster(ACanvas) || !PlotCombinesByXor(FDrawXOR, *Looks)) {
      PrintPlot(ACanvas, plot, *Looks);
    } else {
      // At the device's resolution, so that texts measure as they would on the device.
      QImage image(plot.Right - plot.Left, plot.Bottom - plot.Top, QImage::Format_RGB32);
      // Qt wants dots per metre and an inch is 0.0254 m: 600 dpi gives 600 / 0.0254, rounded to
      // 23622.
      image.setDotsPerMeterX(int(std::lrint(ACanvas.device()->logicalDpiX() / 0.0254)));
      image.setDotsPerMeterY(int(std::lrint(ACanvas.device()->logicalDpiY() / 0.0254)));
      // A new QImage holds undefined pixels, and exclusive or combines with what is already there,
      // so the background has to be filled in first.
      image.fill(ToQColor(Looks->BackGndColor()));
      {
        // The inner block ends this painter before the image is drawn. The font is copied because
        // a new painter starts with the default one, and the plot starts at 0, 0 here instead of
        // at its place on the page.
        QPainter imageCanvas(&image);
        imageCanvas.setFont(ACanvas.font());
        PrintPlot(imageCanvas, {0, 0, image.width(), image.height()}, *Looks);
      }
      ACanvas.drawImage(plot.Left, plot.Top, image);
    }
    ACanvas.restore();
  }
  ACanvas.restore();
}

// Later parts cover earlier ones: grid, value table, legend, cursors, traces, comment arrows and
// then the comments. APlot is in the painter's coordinates, while the traces and arrows are drawn
// relative to its corner after a translation.
void TDXGraph::PrintPlot(QPainter& ACanvas, const TRect& APlot, const TGraphSettings& Looks) {
  const TScaleSettings& scales = Looks.ScaleSettings();
  const int32_t width = RectWidthIncl(APlot), height = RectHeightIncl(APlot);
  const QPoint origin(APlot.Left, APlot.Top);
  ACanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  ACanvas.setPen(QPen(ToQColor(Looks.GridSettings().Color()), 1, Qt::SolidLine));
  ACanvas.setBrush(Qt::NoBrush);
  if (FGrid->Visible) FGrid->PrintTo(ACanvas, APlot);

  const int32_t w = TextWidth(ACanvas, QStringLiteral("a"));
  QPoint textOrigin(APlot.Left + w, APlot.Top + w);
  if (FCursorView) {
    // The legend names the traces where it is printed; the table then leaves out its own names.
    FCursorView->LegendReplacesSourceCol = Looks.ShowLegend();
    FCursorView->PrintTo(ACanvas, QRect(textOrigin, QSize(width, height)), &scales);
  }
  if (Looks.ShowLegend() && !FLines.empty()) {
    std::vector<TLegendRow> rows;
    // Hidden lines get a row too, with their visibility passed along for the legend to use.
    for (const auto& line : FLines)
      rows.push_back({GetSinkCaption(line.get()), GetLineCaption(line.get()), line->Visible(), line->Color(),
                      int32_t(line->GetNumber())});
    // Both start at the same corner, so the legend moves down by the table's height when a table
    // is printed.
    if (FCursorView) textOrigin.ry() += CursorViewLegendOffset(ACanvas);
    DrawLegend(ACanvas, textOrigin, rows,
               {Looks.GridSettings().Color(), scales.AlwaysUseDefaultColor(), scales.DefaultTextColor(),
                Looks.ShowMarkers(), true});
  }

  // Cursors: the caption's hit region is the screen's, so it is kept as it was.
  const TCursorColors colors{Looks.CursorColor(), Looks.BackGndColor(), QPoint()};
  const TBounds barRange{FScrollBar->Min(), FScrollBar->Max()};
  // In an XY graph the vertical cursors mark values on the horizontal range, elsewhere places
  // within the scroll bar's range. The phase cursors below use the scroll bar's range in both
  // cases.
  const TBounds& columnRange = FGraphType == gtXY ? FHorizontalRange : barRange;
  ACanvas.setPen(QPen(ToQColor(Looks.CursorColor()), 1));
  for (const auto& cursor : FHCursors) {
    if (!cursor || cursor->Style() == csInvisible) continue;
    const int32_t y = HorizontalCursorScreenPos(cursor->Position(), FVerticalRange, height);
    // A negative position means that the cursor lies outside the visible range, and no line is
    // drawn for it.
    if (y >= 0) ACanvas.drawLine(APlot.Left, APlot.Top + y, APlot.Right, APlot.Top + y);
  }
  for (const auto& cursor : FVCursors) {
    if (!cursor || cursor->Style() == csInvisible) continue;
    const int32_t x = VerticalCursorScreenPos(cursor->Position(), &columnRange, width);
    if (x >= 0) ACanvas.drawLine(APlot.Left + x, APlot.Top, APlot.Left + x, APlot.Bottom);
  }
  for (const auto& cursor : FPhaseCursors) {
    if (!cursor || cursor->Style() == csInvisible) continue;
    const int32_t x = VerticalCursorScreenPos(cursor->Position(), &barRange, width);
    if (x < 0) continue;
    ACanvas.setPen(QPen(ToQColor(Looks.CursorColor()), 1, Qt::DashLine));
    ACanvas.drawLine(APlot.Left + x, APlot.Top, APlot.Left + x, APlot.Bottom);
    // Only the cursor line is dashed. The pen goes back to solid before the caption is drawn.
    ACanvas.setPen(QPen(ToQColor(Looks.CursorColor()), 1));
    const QRegion hits = cursor->HitRegion();
    DrawCursorCaption(ACanvas, *cursor, colors, APlot.Left + x, APlot.Bottom, 2, 3, cdmCaption);
    cursor->SetHitRegion(hits);
  }

  const bool forcedColour = scales.AlwaysUseDefaultColor();
  const QColor defaultColour = ToQColor(scales.DefaultTextColor());
  const TRect local{0, 0, width - 1, height - 1};
  if (FGraphType == gtXY) {
    ACanvas.save();
    ACanvas.translate(origin);
    for (const auto& line : FLines) {
      if (!line->Visible()) continue;
      std::array<TSourceData, 3> data;
      TXYClipInput clip;
      TDrawScale axes[2];
      line->FillXYInput(clip, data, axes);
      clip.WarningColor = Looks.WarningColor();
      ACanvas.setPen(QPen(forcedColour ? defaultColour : ToQColor(line->Color()), 1));
      DrawXY(ACanvas, local, clip.Trace, line->ColorArray());
      DrawXYClipMarks(ACanvas, local, clip);
    }
    ACanvas.restore();
  } else {
    ACanvas.save();
    // PrintTo uses the same test to decide whether an image is needed. The two must agree, or the
    // raster operation would be used on a painter that cannot do it.
    const bool byXor = PlotCombinesByXor(FDrawXOR, Looks);
    if (byXor) ACanvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    ACanvas.translate(origin);
    TDrawList list;
    // The draw list has one column fewer than the width, and a plot without width gives 0, not a
    // negative size.
    const qsizetype columns = std::max(width - 1, 0);
    list.Old.fill(kEmptyColumn, columns);
    list.New.fill(kEmptyColumn, columns);
    list.NewMinClipped.fill(false, columns);
    list.NewMaxClipped.fill(false, columns);
    for (const auto& line : FLines) {
      const ComPtr<ISource> source = line->GetSourceCount() > 0 ? line->GetSource(0) : nullptr;
      if (!line->Visible() || !source) continue;
      const uint32_t flags = DrawsOnlyOnPaint() ? GetSourceWarningFlags(source.get()) : 0;
      // The peak search reads Float64 samples.
      const bool peaks = line->MarkPeaks() || line->MarkHarmonics();
      TSourceData data;
      GetSourceData(dynamic_cast<TCustomSource*>(source.get()), flags, data, !peaks);
      line->CalcDrawMinMax(list, height - 1, data);
      // The pen colour is mixed with the background in advance, so that drawing over plain
      // background gives the line's own colour. For 0x0000FF on 0xFFFFFF the pen is 0xFFFF00, and
      // combining that with white gives 0x0000FF again.
      const TColor colour = byXor ? line->Color() ^ Looks.BackGndColor() : line->Color();
      ACanvas.setPen(QPen(forcedColour ? defaultColour : ToQColor(colour), 1));
      DrawMinMaxSegments(ACanvas, list, false, true, false);
      DrawClipMarks(ACanvas, list, flags, local, Looks.WarningColor(), Looks.BackGndColor(), {});
      if (Looks.ShowMarkers()) DrawMarkers(ACanvas, list, false, true, int32_t(line->GetNumber()), LineCount());
      if (peaks) {
        TPeakMarksInput marks;
        TDrawScale bottom;
        line->FillPeakMarksInput(marks, bottom, data, Looks);
        DrawPeaks(ACanvas, marks, list, local);
      }
    }
    ACanvas.restore();
  }

  ACanvas.save();
  ACanvas.translate(origin);
  ACanvas.setPen(QPen(ToQColor(Looks.CursorColor()), 1));
  ACanvas.setBrush(ToQColor(Looks.CursorColor()));
  for (size_t i = 0; i < FComments.size(); ++i) {
    const TPoint start = RelToScreen(FComments[i]->rX, FComments[i]->rY, APlot);
    // FCommentLines runs parallel to FComments, so the same index gives a comment's arrows. A
    // failing arrow is skipped on its own and the others are still drawn.
    for (const TArrow& arrow : FCommentLines[i]) {
      const TPoint end = RelToScreen(arrow.rX, arrow.rY, APlot);
      try {
        DrawArrowLine(ACanvas, {start.X, start.Y}, {end.X, end.Y}, kArrowHeadSize, false);
      } catch (const std::exception&) {
        // An arrow too far outside to draw is outside the page as well.
      }
    }
  }
  ACanvas.restore();
  // The comments come in a second pass, so that they cover the starts of all arrows, which begin
  // at the comments' centres. The translation is undone by now, hence the origin is added by hand.
  for (TCustomComment* comment : FComments) {
    const TPoint centre = RelToScreen(comment->rX, comment->rY, APlot);
    comment->PrintTo(ACanvas, QPoint(centre.X, centre.Y) + origin, &Looks.CommentSettings());
  }
}
