// SPDX-License-Identifier: GPL-3.0-or-later
// The visible horizontal range of a graph: the range scroll bar and the base scale follow each
// other, and with Shift a scroll or zoom of one graph goes to every graph of its type in the view.

#include "coregui/resources/small_controls.h"
#include "graph/custom_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/grid.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/source_scale.h"

#include <QMenu>

#include <cmath>

namespace {

// Zoom and shift come from divisions, so an unchanged width may miss 1 by a rounding error.
bool Near(double a, double b) { return std::abs(a - b) < 1e-9; }

TSourceScale* FirstSourceScale(const TDXGraph& graph) {
  return dynamic_cast<TSourceScale*>(graph.BottomScales().Scales(0));
}

TBounds ProportionalRange(const TBounds& own, double zoom, double shift) {
  const double d = own.rHigh - own.rLow;
  return {own.rLow + shift * d, own.rLow + shift * d + zoom * d};
}

// Tightens zoom and shift in place for another graph's range, treating a pure zoom, a pure scroll
// and a mix separately. For a scroll, a range of 0.5 to 0.9 with shift 0.5 would end at 1.1, so
// shift drops to 0.25 and the range becomes 0.6 to 1. An empty range sets no limit.
void LimitProportionalChange(const TBounds& other, double& zoom, double& shift) {
  const double glo = other.rLow, ghi = other.rHigh, d = ghi - glo;
  if (!(d > 0)) return;
  if (Near(shift, 0)) {
    if (zoom > 1 && glo + shift * d + zoom * d > 1) zoom = (1 - glo) / d - shift;
  } else if (Near(zoom, 1)) {
    if (glo + shift * d < 0)
      shift = -glo / d;
    else if (glo + shift * d + zoom * d > 1)
      shift = (1 - glo) / d - 1;
  } else if (shift < 0 && glo + shift * d < 0) {
    // Pins the low end to 0 and leaves the high end where it was: 0.1 to 0.5 gives shift -0.25 and
    // zoom 1.25, hence 0 to 0.5.
    shift = -glo / d;
    zoom = ghi / d;
  }
}

}  // namespace

void TDXGraph::ConnectScrollBar() {
  FScrollBar->OnChanged = [this](TCustomMinMax*) {
    if (!FDestroying) HorizontalRangeChanged(FScrollBar);
  };
  FScrollBar->OnEndChanged = [this](TCustomMinMax*) {
    // The scroll bar shows what the scale accepted.
    if (FGraphType != gtXY)
      if (TCustomScale* base = FBottomScales->Scales(0)) FScrollBar->SetMinMax(base->Bounds());
  };
  // The pre-trigger marker's menu also switches the zero line.
  FScrollBar->OnPreTriggerPopup = [this](TMinMaxScrollBar* bar) {
    bar->PopupMenu()->addSeparator();
    bar->PopupMenu()->addAction(FActions.acShowZeroH);
  };
}

// Needs a base scale, which the caller has checked. The scale still holds the old range while the
// bar has the new one, and their ratio is what the other graphs receive.
void TDXGraph::ApplyHorizontalRangeToView() {
  TCustomScale* base = FBottomScales->Scales(0);
  const TBounds own = base->Bounds(), bar = FScrollBar->Bounds();
  const double span = own.rHigh - own.rLow;
  if (!(span > 0) || !FView) {
    base->SetMinMax(bar);
    return;
  }
  double zoom = (bar.rHigh - bar.rLow) / span, shift = (bar.rLow - own.rLow) / span;
  std::vector<TDXGraph*> graphs;
  for (int32_t i = 0; i < FView->GraphCount(); ++i) {
    TDXGraph* graph = FView->GetGraph(i);
    if (graph->GraphType() == FGraphType && FirstSourceScale(*graph)) graphs.push_back(graph);
  }
  // All limits are gathered before any scale changes, so every graph gets the same zoom and shift.
  for (TDXGraph* graph : graphs)
    if (graph != this) LimitProportionalChange(FirstSourceScale(*graph)->Bounds(), zoom, shift);
  // While this flag is set, a scroll bar change in HorizontalRangeChanged goes straight to its own
  // scale instead of spreading through the view again. The guard clears it even if an exception is
  // thrown.
  FView->SetHandlingShiftKey(true);
  struct TRelease {
    TDXView* view;
    ~TRelease() { view->SetHandlingShiftKey(false); }
  } release{FView};
  for (TDXGraph* graph : graphs) {
    TSourceScale* scale = FirstSourceScale(*graph);
    scale->SetMinMax(ProportionalRange(scale->Bounds(), zoom, shift));
  }
}

// Runs for both directions: a scroll bar change is passed to the base scale and stops there, while
// a change from another sender updates the bar, cursors, zero line and traces.
void TDXGraph::HorizontalRangeChanged(QObject* Sender) {
  if (FGraphType != gtXY) {
    TCustomScale* base = FBottomScales->Scales(0);
    const TCustomScale* gridScale = FGrid->ScaleX();
    if (Sender == FScrollBar) {
      if (gridScale && (gridScale->AxisType() == atLog || gridScale->OnGetAngleAt())) FGrid->Invalidate();
      if (!base) return;
      if ((FView && FView->HandlingShiftKey()) || !(KeyShiftState() & ssShift))
        base->SetMinMax(FScrollBar->Bounds());
      else
        ApplyHorizontalRangeToView();
      return;  // the base scale's own change continues the work
    }
    if (FShowVCursors && FVCursorsAbsolute) VCursorsFromValueWindow();
    if (gridScale && gridScale->AxisType() == atLog) FGrid->Invalidate();
    if (base)
      if (auto* scale = dynamic_cast<TCustomMinMax*>(Sender)) FScrollBar->SetMinMax(scale->Bounds());
    if (base && FShowVCursors) {
      base->SetMinMax(FScrollBar->Bounds());
      for (auto& cursor : FVCursors) MoveCursorOnScreen(cursor.get());
      if (!FVCursorsAbsolute) UpdateVCursorValues();
    }
    if (base && FShowPhaseCursors) {
      base->SetMinMax(FScrollBar->Bounds());
      for (auto& cursor : FPhaseCursors) MoveCursorOnScreen(cursor.get());
      if (!FVCursorsAbsolute) UpdatePhaseCursorValues();
    }
    UpdateZeroLine();
    UpdateCropToViewportAction();
  }
  const bool drawLater = !isVisible() || DrawRectNeedsPaint();
  PlaceComments(!drawLater);
  if (drawLater) {
    for (const ComPtr<TSinkLine>& line : FLines) line->MarkOtherData();
  } else {
    HoldBackBlt();
    // Iterating over a copy of the counted pointers keeps the loop valid and the lines alive if
    // redrawing alters FLines.
    for (const ComPtr<TSinkLine>& line : std::vector<ComPtr<TSinkLine>>(FLines)) line->RedrawOtherData();
    ReleaseBackBlt();
  }
  RedrawRememberedUnderlay();
  UpdateResetZoom();
  UpdateAxisLayoutActions();
}
