// SPDX-License-Identifier: GPL-3.0-or-later
// How a trace draws itself into its graph: Yt traces from their draw arrays, XY traces through
// their own image, each new picture replacing the last by exclusive or.

#include "graph/sink_line.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/routines/image_xor.h"
#include "graph/custom_scale.h"
#include "graph/drawarrays/draw_array_builder.h"
#include "graph/dx_graph.h"
#include "graph/graph_settings.h"
#include "graph/graph_source_data.h"
#include "graph/grid.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/peak_marks.h"
#include "graph/scale_container.h"
#include "graph/scale_types.h"
#include "graph/signal_clipping.h"
#include "graph/trace_clip_marks.h"
#include "graph/trace_drawing.h"
#include "graph/xy_clip_marks.h"
#include "graph/xy_curve.h"
#include "objectmodel/values/text_format.h"
#include "signals/custom_source.h"
#include "signals/signal_list_routines.h"

#include <QPainter>

namespace {

TDrawScale DrawScaleOf(const TCustomScale& AScale) {
  return {AScale.MinVal(), AScale.MaxVal(), AScale.AxisType(), AScale.Bounds()};
}

TCustomScale* FirstBottomScale(const TDXGraph& AGraph) { return AGraph.BottomScales().Scales(0); }

// Moves an inclusive rectangle to the origin: a width of 100 gives the edges 0 and 99.
TRect LocalRect(const TRect& ARect) { return {0, 0, RectWidthIncl(ARect) - 1, RectHeightIncl(ARect) - 1}; }

// Only the length of Old is compared, so the four arrays have to be resized together. At an
// unchanged width nothing is touched, and on growth the columns already there keep their values.
void ResizeDrawList(TDrawList& AList, qsizetype ACount) {
  if (AList.Old.size() == ACount) return;
  // New columns start empty, so that erasing them draws nothing.
  AList.Old.resize(ACount, kEmptyColumn);
  AList.New.resize(ACount, kEmptyColumn);
  AList.NewMinClipped.resize(ACount, false);
  AList.NewMaxClipped.resize(ACount, false);
}

// Null for an empty pointer and for a source that is not a TCustomSource.
TCustomSource* CustomSourceOf(const ComPtr<ISource>& ASource) { return dynamic_cast<TCustomSource*>(ASource.get()); }

}  // namespace

// The last picture went with the old size, so there is nothing left to erase. FOtherData makes the
// next main layer build its columns for the new size.
void TSinkLine::GraphResized() {
  FreeDrawBuffer();
  FOtherData = true;
  FErase = false;
}

// A missing graph or scale is no error: its Has flag is not set, and without a graph the type
// counts as gtTime.
void TSinkLine::CalcDrawMinMax(TDrawList& ADrawMinMax, int32_t AHeight, const TSourceData& AData) {
  TDrawArrayInput input;
  input.Source = &AData;
  if (TCustomScale* scale = FGraph ? FirstBottomScale(*FGraph) : nullptr) {
    input.HasBottomScale = true;
    input.Bottom = DrawScaleOf(*scale);
  }
  if (TCoupledScale* scale = GetScale(0)) {
    input.HasValueScale = true;
    input.Value = DrawScaleOf(*scale);
  }
  input.GraphType = FGraph ? FGraph->GraphType() : gtTime;
  input.DrawStyle = DrawStyle;
  input.Height = AHeight;
  ::CalcDrawMinMax(ADrawMinMax, input);
}

// A hidden trace still passes once while FJustErase is set, which is how its last picture is taken
// away. The flag lasts for a single call, whatever the stage, so it has to be set right before the
// drawing it is meant for.
void TSinkLine::Draw(TSinkLineDrawStage stage) {
  if (!FGraph || FGraph->Destroying() || Destroying() || (!FVisible && !FJustErase)) return;
  ++FDrawCount;
  if (FGraph->GraphType() == gtXY)
    DrawXYLayer(stage);
  else
    DrawYtLayer(stage);
  FJustErase = false;
}

// The main layer draws the columns and the top layer adds the marks and shows the result, so the
// top layer has to come second. Both use the same target: the back buffer, whose origin is the
// corner of the draw rectangle, or the window image, where the rectangle keeps its offset.
void TSinkLine::DrawYtLayer(TSinkLineDrawStage stage) {
  const bool onlyOnPaint = FGraph->DrawsOnlyOnPaint();
  QImage* target = nullptr;
  TRect rect;
  if (onlyOnPaint) {
    FGraph->ValidateBackBuffer();
    target = FGraph->BackBuffer();
    rect = LocalRect(FGraph->DrawRect());
  } else {
    target = &FGraph->WindowImage();
    rect = FGraph->DrawRect();
    // Before the first paint there is no window picture to draw on; that paint draws the trace.
    if (target->size() != FGraph->size()) return;
  }
  if (!target) return;
  const ComPtr<ISource> source = GetSource(0);
  const uint32_t flags = source ? GetSourceWarningFlags(source.get()) : 0;
  const TGraphSettings& settings = FGraph->Settings();
  const TRect local = LocalRect(rect);

  if (stage == sldsMainLayer) {
    // Columns are rebuilt only after a change of data or size. Mere erasing must keep them, as
    // they describe what is on the screen.
    if (!FJustErase && GetSourceCount() == 1 && FOtherData) {
      ResizeDrawList(FDrawMinMax, RectWidthIncl(rect) - 1);
      TSourceData data;
      GetSourceData(CustomSourceOf(source), flags, data, true);
      CalcDrawMinMax(FDrawMinMax, RectHeightIncl(rect) - 1, data);
      FOtherData = false;
    } else if (onlyOnPaint && FErase && !FJustErase) {
      // Without new data the arrays are not shifted, so Old would still describe the picture
      // before the last one. Erasing has to refer to the columns drawn last.
      FDrawMinMax.Old = FDrawMinMax.New;
    }
    const bool remember = FGraph->Actions().acRememberLines->isChecked();
    QPainter canvas(target);
    // A plain pen is used where nothing is taken back by drawing it again. That includes
    // remembered lines, which would cancel each other where they cross in exclusive or.
    if ((FGraph->DrawOnlyOnPaint() && !FGraph->DrawXOR()) || remember) {
      canvas.setPen(QPen(ToQColor(FColor), 1));
    } else {
      canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      // The pen holds the colour combined with the background, so that the background turns it
      // into the trace colour. On 0xFFFFFF the colour 0x008000 gives the pen 0xFF7FFF; drawn once
      // the pixel becomes 0x008000, drawn twice it is 0xFFFFFF again.
      canvas.setPen(QPen(ToQColor(FColor ^ settings.BackGndColor()), 1));
    }
    canvas.translate(rect.Left, rect.Top);
    // When just erasing, the current columns are drawn a second time without the step for the old
    // ones; in exclusive or this removes them.
    const bool eraseOld = FErase && !FJustErase;
    DrawMinMaxSegments(canvas, FDrawMinMax, eraseOld, true, settings.SmoothDrawing(), FGraph->SpanBatch());
    if (settings.ShowMarkers())
      DrawMarkers(canvas, FDrawMinMax, eraseOld, true, int32_t(GetNumber()), FGraph->LineCount());
    canvas.end();
    // The back buffer is not shown here, since the top layer copies it once the marks are in.
    if (!onlyOnPaint) FGraph->ShowWindowImage();
    return;
  }

  // Marks go into the back buffer only. Drawn straight to the window they are left out, as is the
  // case when the trace is being erased.
  if (!FJustErase && onlyOnPaint && source && (flags || FMarkPeaks || FMarkHarmonics)) {
    QPainter canvas(target);
    // Drawing is relative to the draw rectangle; the origin lets the hint regions be placed in the
    // graph's own coordinates.
    const QPoint origin(FGraph->DrawRect().Left, FGraph->DrawRect().Top);
    if (FMarkPeaks || FMarkHarmonics) {
      // The peak search reads Float64 samples.
      TSourceData data;
      GetSourceData(CustomSourceOf(source), flags, data, false);
      TDrawScale bottom;
      TPeakMarksInput marks;
      FillPeakMarksInput(marks, bottom, data, settings);
      marks.Regions = &FGraph->RegionList();
      marks.Origin = {origin.x(), origin.y()};
      DrawPeaks(canvas, marks, FDrawMinMax, local);
    }
    if (flags) {
      const QString hint = FormatText(UIString(KXID_ERROR_10057A), {GetSourceWarningText(source.get())});
      DrawClipMarks(canvas, FDrawMinMax, flags, local, settings.WarningColor(), settings.BackGndColor(),
                    {&FGraph->RegionList(), {origin.x(), origin.y()}, hint});
    }
  }
  // From now on a picture stands that the next main layer has to take away first, unless lines are
  // remembered and must stay.
  FErase = !FGraph->Actions().acRememberLines->isChecked();
  if (onlyOnPaint) FGraph->BackBlt();
}

// AMarks receives pointers to ABottom and AData, not copies. Without a graph its Bottom is left as
// it was, and without a source so are unit, resolution and time.
void TSinkLine::FillPeakMarksInput(TPeakMarksInput& AMarks, TDrawScale& ABottom, const TSourceData& AData,
                                   const TGraphSettings& ALooks) {
  const ComPtr<ISource> source = GetSource(0);
  AMarks.Source = &AData;
  if (TCustomScale* scale = FGraph ? FirstBottomScale(*FGraph) : nullptr) {
    ABottom = DrawScaleOf(*scale);
    AMarks.Bottom = &ABottom;
    AMarks.BottomShowsDateTime = scale->TextFormat() == tfDateTime;
  }
  AMarks.MarkPeaks = FMarkPeaks;
  AMarks.MarkHarmonics = FMarkHarmonics;
  AMarks.Search = {FPeaksThreshold, FHarmonics, FEvenHarmonics, FAdvancedPeakDetection,
                   source && IsLogarithmicSource(source.get())};
  if (source) {
    AMarks.Unit = source->GetUnit();
    AMarks.Resolution = source->GetResolution();
    AMarks.DateTime = source->GetDateTime();
  }
  AMarks.MarkColor = ALooks.GridSettings().Color();
  AMarks.TextColor = ALooks.CursorColor();
  AMarks.BackGndColor = ALooks.BackGndColor();
}

// Fills AClip with pointers into AData and AScales, so the caller keeps all three together while
// drawing. A scale that is not coupled leaves its pointer as it was.
void TSinkLine::FillXYInput(TXYClipInput& AClip, std::array<TSourceData, 3>& AData, TDrawScale (&AScales)[2]) {
  TXYTraceInput& input = AClip.Trace;
  // The arrays have three places: Y, X and colour source.
  input.SourceCount = std::min(GetSourceCount(), 3);
  for (int32_t k = 0; k < input.SourceCount; ++k) {
    const ComPtr<ISource> source = GetSource(k);
    AClip.Flags[k] = source ? GetSourceWarningFlags(source.get()) : 0;
    GetSourceData(CustomSourceOf(source), AClip.Flags[k], AData[size_t(k)], true);
    input.Sources[k] = &AData[size_t(k)];
  }
  for (int k = 0; k < 2; ++k)
    if (TCoupledScale* scale = GetScale(k)) {
      AScales[k] = DrawScaleOf(*scale);
      input.Scales[k] = &AScales[k];
    }
  if (FGraph) input.Record = {FGraph->ScrollBar().Min(), FGraph->ScrollBar().Max()};
  input.DrawStyle = DrawStyle;
  input.TraceColor = FColor;
}

// A freed buffer has width 0 and is therefore made again here. Black is the start value because
// zero changes nothing in exclusive or; the coverage map must have the same size as the picture.
void TSinkLine::EnsureDrawBuffer() {
  const TRect& r = FGraph->DrawRect();
  if (FDrawBuffer.width() == RectWidthIncl(r) && FDrawBuffer.height() == RectHeightIncl(r)) return;
  FDrawBuffer = QImage(RectWidthIncl(r), RectHeightIncl(r), QImage::Format_RGB32);
  FDrawBuffer.fill(Qt::black);
  FDrawBufferBlank = true;
  FCoverage = QImage(FDrawBuffer.size(), QImage::Format_Grayscale8);
  FCoverage.fill(0);
}

void TSinkLine::DrawXYLayer(TSinkLineDrawStage stage) {
  // Y and X are both needed. Beyond that the call is skipped when the picture already stands
  // (FErase), the data is unchanged and no erasing is asked for.
  if (GetSourceCount() < 2 || !(FOtherData || FJustErase || !FErase)) return;
  const TGraphSettings& settings = FGraph->Settings();
  const TRect local = LocalRect(FGraph->DrawRect());
  std::array<TSourceData, 3> data;
  TXYClipInput clip;
  TDrawScale scales[2];
  FillXYInput(clip, data, scales);
  const TXYTraceInput& input = clip.Trace;
  const uint32_t(&flags)[3] = clip.Flags;
  clip.WarningColor = settings.WarningColor();

  if (stage == sldsMainLayer) {
    FGraph->ValidateBackBuffer();
    EnsureDrawBuffer();
    QImage* back = FGraph->BackBuffer();
    if (!back) return;
    // Lays the picture onto the back buffer, by painter when the direct routine refuses. The
    // painter does not clear the picture, so the blank flag stays false then and the next drawing
    // fills it with black.
    const auto combine = [&](bool AClear) {
      if (AClear ? XorImageOntoAndClear(*back, FDrawBuffer) : XorImageOnto(*back, FDrawBuffer)) {
        FDrawBufferBlank = AClear;
        return;
      }
      QPainter canvas(back);
      canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      canvas.drawImage(0, 0, FDrawBuffer);
    };
    // The buffer still holds the last picture, and laying it on again removes it. This must happen
    // before the buffer is filled for the new one.
    if (FErase) combine(false);
    if (!FJustErase) {
      if (!FDrawBufferBlank) FDrawBuffer.fill(Qt::black);
      FDrawBufferBlank = false;
      // Drawing only on paint, every frame starts from a clear back buffer and never erases this
      // picture: it is cleared for the next one as it is laid on. Its short lines then only mark
      // the coverage, laid on alone when the painter drew nothing, else joined to the picture.
      const bool onPaint = FGraph->DrawOnlyOnPaint();
      const QColor colour = ToQColor(FColor ^ settings.BackGndColor());
      bool painted = false;
      {
        QPainter canvas(&FDrawBuffer);
        canvas.setPen(QPen(colour, 1));
        painted = DrawXY(canvas, local, input, FColorArray, onPaint ? &FCoverage : nullptr);
      }
      // Nothing was painted into the picture, so it is still black and can be marked blank. If the
      // coverage cannot be laid on directly, the steps below bring it into the picture instead.
      if (onPaint && !painted && XorCoverageOntoAndClear(*back, FCoverage, colour.rgb())) {
        FDrawBufferBlank = true;
        return;
      }
      if (onPaint) FillCoverageAndClear(FDrawBuffer, FCoverage, colour.rgb());
      combine(onPaint);
    }
    return;
  }

  if (!FJustErase) {
    if (flags[0] || flags[1] || flags[2]) {
      FGraph->ValidateBackBuffer();
      if (QImage* back = FGraph->BackBuffer()) {
        QPainter canvas(back);
        // However many sources have a warning, one symbol is drawn, and its hint joins the texts
        // of all sources.
        if (const std::optional<TPoint> at = DrawXYClipMarks(canvas, local, clip)) {
          QList<ComPtr<ISource>> sources;
          for (int32_t k = 0; k < GetSourceCount(); ++k) sources << GetSource(k);
          const QString hint = FormatText(UIString(KXID_ERROR_10057A), {GetSourcesWarningText(sources)});
          const TRect& r = FGraph->DrawRect();
          DrawWarningSymbolAt(canvas, at->X, at->Y, false, local, settings.WarningColor(), settings.BackGndColor(),
                              {&FGraph->RegionList(), {r.Left, r.Top}, hint});
        }
      }
    }
    // Cleared here and not in the main layer: with FErase set, the check at the top would
    // otherwise turn this stage away before the back buffer is copied.
    FOtherData = false;
  }
  FGraph->BackBlt();
  FErase = !FGraph->Actions().acRememberLines->isChecked();
}
