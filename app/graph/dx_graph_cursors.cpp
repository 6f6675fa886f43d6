// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's cursor pairs: showing, hiding, resetting and snapping them, and converting between
// relative positions and points of the plotting area.

#include "coregui/resources/small_controls.h"
#include "graph/dx_graph.h"
#include "signals/signal_interfaces.h"
#include "graph/cursor_window_xy.h"
#include "graph/custom_scale.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/scale_container.h"

#include <cmath>
#include <limits>

// Shows and hides each pair of cursors by creating and destroying its two objects, so an empty
// slot stands for a hidden cursor. Meanwhile the positions of a hidden pair wait in a separate
// array, where NaN means there is nothing to restore. The show setters ignore an unchanged value,
// then build or free the pair, bring the actions, scroll bar and windows into line and fire an
// event. Once a pair exists, position changes are reported to CursorPositionChanged. ScreenToRel
// and RelToScreen convert between pixels and relative positions, using the scroll bar's bounds as
// the visible span unless the type is gtXY.
void TDXGraph::CreateCursorPair(TCursorPair& pair, bool horizontal, const std::array<double, 2>& last) {
  for (size_t i = 0; i < 2; ++i) {
    std::unique_ptr<TCustomGraphCursor> cursor = horizontal
                                                     ? std::unique_ptr<TCustomGraphCursor>(new TGraphHorizontalCursor)
                                                     : std::unique_ptr<TCustomGraphCursor>(new TGraphCursor);
    cursor->Orientation = horizontal ? ooHorizontal : ooVertical;
    cursor->OnPositionChanged = [this](TCustomGraphCursor* c) { CursorPositionChanged(c); };
    cursor->OnStyleChanging = [this](TCustomGraphCursor* c) { DrawCursorNow(c, cdmErase); };
    cursor->OnStyleChanged = [this](TCustomGraphCursor* c) {
      UpdateCursorScreenPos(c);
      DrawCursorNow(c, cdmMoved);
    };
    pair[i] = std::move(cursor);
  }
  // Positions first, then the style that draws them.
  for (size_t i = 0; i < 2; ++i)
    if (!std::isnan(last[i])) pair[i]->SetPosition(last[i]);
  for (size_t i = 0; i < 2; ++i) {
    // The pair is recognised by its address, so the dotted pen needs the member itself to be
    // passed in, not a copy.
    if (&pair == &FPhaseCursors) pair[i]->SetPenStyle(Qt::DotLine);
    pair[i]->SetStyle(csLong);
  }
  FActions.acClear->setEnabled(true);
}

// Saves each position before the cursor goes, so the next CreateCursorPair can restore it. An
// empty slot leaves its saved position untouched, and during destruction of the graph nothing is
// drawn.
void TDXGraph::FreeCursorPair(TCursorPair& pair, std::array<double, 2>& last) {
  for (size_t i = 0; i < 2; ++i) {
    if (!pair[i]) continue;
    last[i] = pair[i]->Position();
    if (!FDestroying) DrawCursorNow(pair[i].get(), cdmErase);
    pair[i].reset();
  }
  // This reads the show flags, so a setter has to store its new value before it frees the pair.
  UpdateClearAction();
}

void TDXGraph::SetShowHCursors(bool value) {
  if (value == FShowHCursors) return;
  FShowHCursors = value;
  FActions.acShowHCursors->setChecked(value);
  // Every real change clears both automatic flags, so code that wants one set has to set it after
  // this call.
  FHCursorsAutoEnabled = false;
  FCursorsAutoEnable = false;
  if (value) {
    CreateCursorPair(FHCursors, true, FHCursorsLastPosition);
    // One missing position is enough to place both cursors afresh. The reset must follow creation
    // because it dereferences both slots.
    if (std::isnan(FHCursorsLastPosition[0]) || std::isnan(FHCursorsLastPosition[1])) ResetHCursors();
    if (FValueCollection) {
      FValueCollection->SetUseAxisBoundsRange(true);
      UpdateValueWindowSources();
    }
  } else {
    FreeCursorPair(FHCursors, FHCursorsLastPosition);
    if (FValueCollection) FValueCollection->SetUseAxisBoundsRange(false);
  }
  UpdateResetCursorsAction();
  if (TCursorWindowXY* window = CursorWindowXY()) window->SetHorizontalCursorEnabled(value);
  FOnEvent.Fire(this, DXGraphEvent_ShowHCursorsChanged);
}

void TDXGraph::SetShowVCursors(bool value) {
  if (value == FShowVCursors) return;
  FShowVCursors = value;
  FActions.acShowVCursors->setChecked(value);
  FVCursorsAutoEnabled = false;
  FCursorsAutoEnable = false;
  if (value) {
    if (FValueCollection) FValueCollection->SetUseSubRange(true);
    CreateCursorPair(FVCursors, false, FVCursorsLastPosition);
    if (std::isnan(FVCursorsLastPosition[0]) || std::isnan(FVCursorsLastPosition[1])) ResetVCursors();
  } else {
    FreeCursorPair(FVCursors, FVCursorsLastPosition);
    if (FValueCollection) FValueCollection->SetUseSubRange(false);
    UpdateAngleProvider();
  }
  FScrollBar->SetShowVCursors(value && FGraphType != gtXY);
  UpdateResetCursorsAction();
  if (TCursorWindowXY* window = CursorWindowXY()) window->SetVerticalCursorEnabled(value);
  FOnEvent.Fire(this, DXGraphEvent_ShowVCursorsChanged);
  UpdatePhaseValues();
}

void TDXGraph::SetShowPhaseCursors(bool value) {
  if (value == FShowPhaseCursors) return;
  FShowPhaseCursors = value;
  FActions.acShowPhaseCursors->setChecked(value);
  TCustomScale* base = FBottomScales->Scales(0);
  if (value) {
    CreateCursorPair(FPhaseCursors, false, FPhaseCursorsLastPosition);
    if (std::isnan(FPhaseCursorsLastPosition[0]) || std::isnan(FPhaseCursorsLastPosition[1])) ResetPhaseCursors();
    if (base) base->SetTextFormat(tfDegrees);
    UpdatePhaseCursorCaptions();
  } else {
    FreeCursorPair(FPhaseCursors, FPhaseCursorsLastPosition);
  }
  const bool used = value && FGraphType != gtXY;
  FScrollBar->SetShowPhaseCursors(used);
  if (base) base->SetPhaseCursorsUsed(used);
  UpdateResetCursorsAction();
  UpdatePhaseCursorValues();
  UpdateAngleProvider();
  FOnEvent.Fire(this, DXGraphEvent_ShowPhaseCursorsChanged);
}

TCustomGraphCursor* TDXGraph::GetVCursor(int32_t index) const {
  return index == 0 || index == 1 ? FVCursors[size_t(index)].get() : nullptr;
}

// Positions are taken as given, without snapping. A hidden cursor ignores the call, and the value
// isn't kept for its next showing.
void TDXGraph::SetVerticalCursorPositions(double dMin, double dMax) {
  if (FVCursors[0]) FVCursors[0]->SetPosition(dMin);
  if (FVCursors[1]) FVCursors[1]->SetPosition(dMax);
}

void TDXGraph::SetPhaseCursorPositions(double dMin, double dMax) {
  if (FPhaseCursors[0]) FPhaseCursors[0]->SetPosition(dMin);
  if (FPhaseCursors[1]) FPhaseCursors[1]->SetPosition(dMax);
}

// Drops the remembered positions even while the pair is hidden, then places visible cursors at 20%
// and 80% of the vertical range. With a range of 0.4 to 0.9 they land at 0.5 and 0.8.
void TDXGraph::ResetHCursors() {
  FHCursorsLastPosition = {kNoPosition, kNoPosition};
  if (!FShowHCursors) return;
  const double d = FVerticalRange.rHigh - FVerticalRange.rLow;
  for (size_t i = 0; i < 2; ++i) FHCursors[i]->SetPosition(FVerticalRange.rLow + (0.2 + 0.6 * double(i)) * d);
}

void TDXGraph::ResetVCursors() {
  FVCursorsLastPosition = {kNoPosition, kNoPosition};
  if (!FShowVCursors) return;
  // Outside gtXY the cursors are placed within the visible span, so they appear on screen even
  // when zoomed in. Bounds of 0.2 to 0.6 give 0.3 and 0.5 before snapping.
  const TBounds range = FGraphType == gtXY ? FHorizontalRange : FScrollBar->Bounds();
  const double d = range.rHigh - range.rLow;
  for (size_t i = 0; i < 2; ++i) FVCursors[i]->SetPosition(SnapVCursorPos(range.rLow + (0.25 + 0.5 * double(i)) * d));
}

void TDXGraph::ResetPhaseCursors() {
  FPhaseCursorsLastPosition = {kNoPosition, kNoPosition};
  if (!FShowPhaseCursors || FGraphType != gtTime) return;
  const TBounds range = FScrollBar->Bounds();
  const double d = range.rHigh - range.rLow;
  for (size_t i = 0; i < 2; ++i)
    FPhaseCursors[i]->SetPosition(SnapVCursorPos(range.rLow + d * (0.2 + 0.6 * double(i))));
}

void TDXGraph::ResetAllCursors() {
  ResetHCursors();
  ResetVCursors();
  ResetPhaseCursors();
}

// Unlike ResetAllCursors, this keeps the remembered positions of hidden pairs.
void TDXGraph::ResetVisibleCursors() {
  if (FShowHCursors) ResetHCursors();
  if (FShowVCursors) ResetVCursors();
  if (FShowPhaseCursors) ResetPhaseCursors();
}

void TDXGraph::SetSnapVCursors(bool value) {
  if (value == FSnapVCursors) return;
  FSnapVCursors = value;
  FActions.acSnapVCursors->setChecked(value);
  // Switching snapping off leaves the cursors where they are, and absolute vertical cursors aren't
  // moved when it is switched on.
  if (!value || FVCursorsAbsolute) return;
  for (TCursorPair* pair : {&FVCursors, &FPhaseCursors})
    for (auto& cursor : *pair)
      if (cursor) cursor->SetPosition(SnapVCursorPos(cursor->Position()));
}

void TDXGraph::UpdateResetCursorsAction() {
  FActions.FAcResetCursors->setEnabled(FShowHCursors || FShowVCursors || FShowPhaseCursors);
}

void TDXGraph::UpdateClearAction() {
  FActions.acClear->setEnabled(!FLines.empty() || FShowHCursors || FShowVCursors || ShowValueWindow());
}

// X and Y count from the corner of the drawing rectangle, and Y is flipped so that 1 is the top.
// With a width of 200 and bounds of 0.2 to 0.6, X = 50 is a quarter of the way across and gives
// 0.3.
void TDXGraph::ScreenToRel(int32_t X, int32_t Y, double& rX, double& rY) const {
  const int32_t W = RectWidthIncl(FDrawRect), H = RectHeightIncl(FDrawRect);
  // An empty rectangle yields 1 instead of dividing by zero; outside gtXY the horizontal 1 then
  // becomes the upper bound of the scroll bar.
  rY = H != 0 ? 1 - double(Y) / H : 1;
  rX = W != 0 ? double(X) / W : 1;
  if (FGraphType != gtXY) {
    const TBounds bar = FScrollBar->Bounds();
    rX = bar.rLow + rX * (bar.rHigh - bar.rLow);
  }
  rX = ClampRel(rX);
  rY = ClampRel(rY);
}

// The result isn't limited to the rectangle: a position outside the visible span gives a point
// beyond its edge, which callers must expect.
TPoint TDXGraph::RelToScreen(double rX, double rY, const TRect& ARect) const {
  const double W = RectWidthIncl(ARect), H = RectHeightIncl(ARect);
  constexpr double kFar = 30000;
  TPoint p;
  if (FGraphType == gtXY) {
    p.X = int32_t(std::clamp(std::nearbyint(rX * W), -kFar, kFar));
  } else {
    const TBounds bar = FScrollBar->Bounds();
    const double x = (rX - bar.rLow) * W / (bar.rHigh - bar.rLow);
    // A very narrow or empty span can make x huge, infinite or NaN, and converting such a double
    // to an integer is undefined. Those cases go 30000 pixels to the left or right, depending on
    // the side of the lower bound.
    const bool fits = std::isfinite(x) && std::abs(x) <= double(std::numeric_limits<int32_t>::max());
    p.X = fits ? int32_t(std::nearbyint(x)) : rX < bar.rLow ? -int32_t(kFar) : int32_t(kFar);
  }
  const double y = std::nearbyint((1 - rY) * H);
  p.Y = std::isfinite(y) ? int32_t(std::clamp(y, -2e9, 2e9)) : 0;
  return p;
}
