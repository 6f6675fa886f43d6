// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom stack of a graph: rectangles zoom the horizontal range (the scroll bar, or in XY
// graphs the graph's own range and its bottom scales) and the vertical one with its side scales.

#include "coregui/resources/small_controls.h"
#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"

namespace {

// Turns a rectangle into a zoom step of horizontal and vertical gains, and runs the same step
// forwards to zoom or inversely to undo it. The steps lie on a stack and are undone last first,
// since each was applied to the result of the one before. Ranges, side scales and cursors change
// together inside one update bracket. A reset skips the steps, empties the stack and sets the full
// range of 0 to 1.
TBounds Transformed(const TBounds& range, double gainMin, double gainMax, bool inverse) {
  return inverse ? UnZoomBounds(range, gainMin, gainMax) : ZoomBounds(range, gainMin, gainMax);
}

void TransformScales(TScaleContainer& container, double gainMin, double gainMax, bool inverse) {
  for (int i = 0; i < container.ScaleCount(); ++i) {
    TCustomScale* scale = container.Scales(i);
    scale->SetMinMax(Transformed(scale->Bounds(), gainMin, gainMax, inverse));
  }
}

// The comparison is exact, so 0 to 0.999 already counts as zoomed.
bool IsFull(const TBounds& b) { return b.rLow == 0 && b.rHigh == 1; }

}  // namespace

void TDXGraph::InZoomBrackets(const std::function<void()>& work) {
  if (FView) FView->SetHandlingShiftKey(true);
  BeginUpdate();
  HoldBackBlt();
  // The destructor closes the brackets even if the work throws. EndUpdate comes first, so the
  // traces finish their updates while the back buffer is still held.
  struct TRelease {
    TDXGraph* graph;
    ~TRelease() {
      graph->EndUpdate();
      graph->ReleaseBackBlt();
      if (graph->FView) graph->FView->SetHandlingShiftKey(false);
    }
  } release{this};
  work();
}

void TDXGraph::ApplyZoomStep(const TZoomInfo& step, bool inverse) {
  // XY graphs change their own range and bottom scales here; the other types change only the
  // scroll bar and leave the bottom scales alone.
  if (FGraphType == gtXY) {
    FHorizontalRange = Transformed(FHorizontalRange, step.rMinHorGain, step.rMaxHorGain, inverse);
    UpdateVAndPhaseCursors();
    TransformScales(*FBottomScales, step.rMinHorGain, step.rMaxHorGain, inverse);
  } else {
    FScrollBar->SetMinMax(Transformed(FScrollBar->Bounds(), step.rMinHorGain, step.rMaxHorGain, inverse));
  }
  FVerticalRange = Transformed(FVerticalRange, step.rMinVerGain, step.rMaxVerGain, inverse);
  UpdateHCursors();
  TransformScales(*FLeftScales, step.rMinVerGain, step.rMaxVerGain, inverse);
  TransformScales(*FRightScales, step.rMinVerGain, step.rMaxVerGain, inverse);
}

void TDXGraph::ZoomRect(const TRect& ARect) {
  const std::optional<TZoomInfo> step = ZoomInfoOfRect(ARect, FDrawRect);
  if (!step) return;
  if (FZoomFactors.empty()) FActions.acUnZoom->setEnabled(true);
  FZoomFactors.push_back(*step);
  InZoomBrackets([&] { ApplyZoomStep(*step, false); });
}

bool TDXGraph::UnZoom() {
  if (FZoomFactors.empty()) return false;
  // A copy, because the step leaves the stack only after its inverse has run. UpdateResetZoom
  // reads the stack and therefore follows the removal.
  const TZoomInfo step = FZoomFactors.back();
  InZoomBrackets([&] { ApplyZoomStep(step, true); });
  FZoomFactors.pop_back();
  const bool more = !FZoomFactors.empty();
  if (!more) FActions.acUnZoom->setEnabled(false);
  UpdateResetZoom();
  UpdateAxisLayoutActions();
  return more;
}

void TDXGraph::ResetZoom() {
  if (FAxisLayout != alOff) {
    ApplyAxisLayout();
  } else {
    for (const ComPtr<TSinkLine>& line : std::vector<ComPtr<TSinkLine>>(FLines))
      for (int axis = 0; axis < 2; ++axis)
        if (TCoupledScale* scale = line->GetScale(axis)) scale->SetMinMax(0, 1);
  }
  // The stored steps no longer fit ranges that were reset, so undoing them would lead away from
  // the full view.
  FZoomFactors.clear();
  FScrollBar->SetMinMax(0, 1);
  FVerticalRange = {0, 1};
  if (FGraphType == gtXY) FHorizontalRange = {0, 1};
  UpdateHCursors();
  if (FGraphType == gtXY) UpdateVAndPhaseCursors();
  FActions.acUnZoom->setEnabled(false);
  FActions.FAcResetZoom->setEnabled(false);
  FActions.FAcCropDataCollectorToViewport->setEnabled(false);
}

void TDXGraph::UpdateResetZoom() {
  bool zoomed = !FZoomFactors.empty() || !IsFull(FScrollBar->Bounds()) || !IsFull(FVerticalRange);
  // A scale moved without a zoom step also enables the reset. The search ends at the first one
  // that is not full.
  for (size_t i = 0; !zoomed && i < FLines.size(); ++i)
    if (const TCoupledScale* scale = FLines[i]->GetScale(0)) zoomed = !IsFull(scale->Bounds());
  FActions.FAcResetZoom->setEnabled(zoomed);
  FActions.FAcCropDataCollectorToViewport->setEnabled(zoomed);
}

// Sets the range and cursors only; side scales and the zoom stack stay as they are.
void TDXGraph::ApplyVerticalRange(const TBounds& range) {
  FVerticalRange = range;
  UpdateHCursors();
}
