// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's display options: its controls shown or hidden, and the zero line at the time 0 of
// a time graph's base axis.

#include "coregui/resources/small_controls.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/custom_scale.h"
#include "graph/dx_graph.h"
#include "graph/event_guard.h"
#include "graph/graph_header.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/scale_container.h"
#include "graph/top_panel.h"

namespace {

constexpr TColor kZeroLineColor = 0x00FFFF;

}  // namespace

void TDXGraph::ConnectDisplayOptionCommands() {
  FActions.acShowControls->setChecked(FShowControls);
  connect(FActions.acShowZeroH, &QAction::triggered, this, [this] {
    ReportExceptions([&] {
      SetShowZeroH(!FShowZeroH);
      TUsageStatistics::TraceValue(QStringLiteral("Graph.ShowZeroH"), FShowZeroH);
    });
  });
  connect(FActions.acShowControls, &QAction::triggered, this, [this] {
    ReportExceptions([&] {
      SetShowControls(!FShowControls);
      TUsageStatistics::TraceValue(QStringLiteral("Graph.ShowControls"), FShowControls);
    });
  });
}

void TDXGraph::SetShowControls(bool value) {
  if (value == FShowControls) return;
  FShowControls = value;
  FActions.acShowControls->setChecked(value);
  // The widgets are only hidden, not destroyed, so they keep their state until they are shown
  // again.
  for (QWidget* control :
       std::initializer_list<QWidget*>{FLeftScales, FRightScales, FBottomScales, FScrollBar, FTopPanel})
    control->setVisible(value);
  LayoutChanged();
  InvalidateAll();
}

// Gives the place of the value 0 as a fraction of the base axis: an axis from -2 to 8 gives 0.2.
// It isn't clamped, so an axis from 2 to 10 gives -0.25, left of its start. Without a scale, or
// with a zero span, the result is 1.
double TDXGraph::ZeroLinePosition() const {
  const TCustomScale* base = FBottomScales->Scales(0);
  if (!base) return 1;
  const double span = base->MaxVal() - base->MinVal();
  return span != 0 ? -base->MinVal() / span : 1;
}

void TDXGraph::SetShowZeroH(bool value) {
  if (value == FShowZeroH) return;
  FShowZeroH = value;
  FActions.acShowZeroH->setChecked(value);
  if (value) {
    auto line = std::make_unique<TCustomGraphCursor>();
    line->SetStyle(csLong);
    line->Orientation = ooVertical;
    line->Color = kZeroLineColor;
    line->SetPenStyle(Qt::DashDotLine);
    line->nScreenPos = -10;
    // Style and pen are set before these handlers exist, so the half-built line isn't drawn
    // through them.
    line->OnStyleChanging = [this](TCustomGraphCursor* c) { DrawCursorNow(c, cdmErase); };
    line->OnStyleChanged = [this](TCustomGraphCursor* c) {
      UpdateCursorScreenPos(c);
      DrawCursorNow(c, cdmMoved);
    };
    line->SetPosition(1);
    // Hooked up after the initial position, so CursorPositionChanged first hears of this line once
    // FZeroCursor holds it.
    line->OnPositionChanged = [this](TCustomGraphCursor* c) { CursorPositionChanged(c); };
    FZeroCursor = std::move(line);
    if (FBottomScales->Scales(0)) FZeroCursor->SetPosition(ZeroLinePosition());
  } else {
    // Erasing needs the object alive, so it comes before the reset.
    if (!FDestroying) DrawCursorNow(FZeroCursor.get(), cdmErase);
    FZeroCursor.reset();
  }
}

void TDXGraph::UpdateZeroLine() {
  if (!FZeroCursor || FGraphType != gtTime || !FBottomScales->Scales(0)) return;
  const double position = ZeroLinePosition();
  if (position != FZeroCursor->Position())
    FZeroCursor->SetPosition(position);
  else
    MoveCursorOnScreen(FZeroCursor.get());
}
