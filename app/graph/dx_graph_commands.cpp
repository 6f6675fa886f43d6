// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers of the graph's display and clipboard commands and the usage traces they leave.

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/custom_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/event_guard.h"
#include "graph/graph_action_images.h"
#include "graph/graph_settings.h"
#include "graph/scale_container.h"
#include "objectmodel/routines/general_routines.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// The names are looked up by enum value, so their order has to follow TDrawStyle. A value above
// dsDot reads entry 0 instead of running past the table.
QString DrawStyleTraceName(TDrawStyle style) {
  static const char* const kNames[] = {"NoInterpolation", "LinearInterpolation", "Dot"};
  return QString::fromLatin1(kNames[style <= dsDot ? style : 0]);
}

// Types without a trace name give an empty string, which the mode handler takes as a sign to leave
// no trace.
QString ModeTraceName(TGraphType type) {
  switch (type) {
    case gtTime: return QStringLiteral("Yt");
    case gtFrequency: return QStringLiteral("Frequency");
    case gtXY: return QStringLiteral("XY");
    default: return {};
  }
}

QString ZoomInstruction() {
  // A line feed, then a carriage return, after each colon and after the first text of each part.
  const QString lineBreak = QStringLiteral("\n\r");
  return UIString(KXID_ZOOM) + ':' + lineBreak + UIString(KXID_DRAG_THE_MOUSE_TO_ZOOM) + lineBreak +
         UIString(KXID_ZOOM_IN) + ':' + lineBreak + UIString(KXID_DRAG_WITH_THE_LEFT_MOUSE) + lineBreak +
         UIString(KXID_HOLD_SHIFT_TO_ZOOM_HORIZONTALLY);
}

}  // namespace

// UpdateHint shows this text for as long as the view's next drag rectangle makes a new graph.
QString TDXGraph::NewGraphInstruction() {
  return LetteredList({UIString(KXID_DROP_A_SIGNAL_ON_THE), UIString(KXID_DOUBLE_CLICK_TO_EDIT_IT)});
}

// Call this once per graph: a second call would connect each handler again, and a toggle run twice
// per trigger undoes itself.
void TDXGraph::ConnectDisplayCommands() {
  // Both the action and the work are captured by value, because the slot runs long after this
  // helper has returned.
  const auto handle = [this](QAction* action, auto work) {
    connect(action, &QAction::triggered, this, [action, work] { ReportExceptions([&] { work(action); }); });
  };
  // Any style but dsNoInterpolation, dsDot included, goes back to dsNoInterpolation. The trace
  // comes after the change and so names the new style.
  handle(FActions.acDrawStyle, [this](QAction*) {
    SetDrawStyle(FDrawStyle == dsNoInterpolation ? dsLinearInterpolation : dsNoInterpolation);
    TUsageStatistics::TraceValue(QStringLiteral("Graph.DrawStyle"), DrawStyleTraceName(FDrawStyle));
  });
  for (TKXAction* mode : {FActions.acYt, FActions.acXY, FActions.acToggleXY})
    handle(mode, [this](QAction* action) {
      // The action's data picks the mode: 1 is time, 2 is XY, and anything else toggles. An action
      // without data reads as 0 and toggles too; from gtFrequency the toggle leads to gtXY.
      const int tag = action->data().toInt();
      if (tag == 1)
        SetGraphType(gtTime);
      else if (tag == 2)
        SetGraphType(gtXY);
      else
        SetGraphType(FGraphType == gtXY ? gtTime : gtXY);
      // The name is taken from FGraphType rather than from the tag, so the trace tells which mode
      // the graph really ended in.
      if (const QString name = ModeTraceName(FGraphType); !name.isEmpty())
        TUsageStatistics::TraceValue(QStringLiteral("Graph.Mode"), name);
    });
  handle(FActions.acSmoothDrawing, [this](QAction*) {
    FSettings->SetSmoothDrawing(!FSettings->SmoothDrawing());
    TUsageStatistics::TraceValue(QStringLiteral("Graph.SmoothDrawing"), FSettings->SmoothDrawing());
  });
  handle(FActions.acShowLegend, [this](QAction* action) {
    FSettings->SetShowLegend(!FSettings->ShowLegend());
    // The check mark is set from the stored setting, so the two agree whatever the action did to
    // its own state when triggered.
    action->setChecked(FSettings->ShowLegend());
    TUsageStatistics::TraceValue(QStringLiteral("Graph.ShowLegend"), FSettings->ShowLegend());
  });
  handle(FActions.acShowMarkers, [this](QAction* action) {
    FSettings->SetShowMarkers(!FSettings->ShowMarkers());
    action->setChecked(FSettings->ShowMarkers());
    TUsageStatistics::TraceValue(QStringLiteral("Graph.ShowMarkers"), FSettings->ShowMarkers());
  });
  // The action checks itself when triggered; while checked, earlier curves stay on the screen.
  handle(FActions.acRememberLines, [this](QAction* action) {
    InvalidateAll();
    TUsageStatistics::TraceValue(QStringLiteral("Graph.RememberLines"), action->isChecked());
  });
  handle(FActions.acNewGraph, [this](QAction*) {
    TUsageStatistics::Trace(QStringLiteral("Graph.New"));
    // Without a view there is no drag mode to set. UpdateHint has to follow, since it reads the
    // mode back from the view.
    if (FView) FView->SetDragRectFunction(drNewGraph);
    UpdateHint();
  });
  // The zoom itself is not touched here: the command leaves a trace and explains how to zoom with
  // the mouse.
  handle(FActions.acZoom, [](QAction*) {
    TTracePrefixGuard prefix(QStringLiteral("Graph.Zoom"));
    TUsageStatistics::Trace(QStringLiteral("In"));
    MessageDlgText(ZoomInstruction(), TMessageKind::Information, Buttons({mbOK}));
  });
  handle(FActions.acCopyImage, [this](QAction*) {
    // Grabbing the widget renders its child widgets as well, so the comment boxes are part of the
    // copied image.
    QGuiApplication::clipboard()->setImage(grab().toImage());
    TUsageStatistics::Trace(QStringLiteral("Graph.CopyImageToClipboard"));
  });
  handle(FActions.FAcBaseAxisTypeLog, [this](QAction*) {
    // With no base scale there is nothing to switch, yet the action is still refreshed below so
    // that its check mark shows the real axis type.
    if (TCustomScale* base = FBottomScales->Scales(0)) {
      base->SetAxisType(base->AxisType() == atLog ? atLinear : atLog);
      TUsageStatistics::TraceValue(QStringLiteral("Graph.BaseAxisTypeLog"), base->AxisType() == atLog);
    }
    UpdateBaseAxisTypeAction();
  });
}

// Derives check mark, visibility and image from the current state, so it has to run after a change
// of the base axis type or the graph type. A missing base scale counts as not logarithmic.
void TDXGraph::UpdateBaseAxisTypeAction() {
  const TCustomScale* base = FBottomScales->Scales(0);
  const bool log = base && base->AxisType() == atLog;
  FActions.FAcBaseAxisTypeLog->setChecked(log);
  FActions.FAcBaseAxisTypeLog->setVisible(FGraphType == gtFrequency);
  SetActionImage(FActions.FAcBaseAxisTypeLog, log ? 75 : 74, FView ? FView->GraphToolBarImages() : nullptr);
}

void TDXGraph::UpdateHint() {
  // Every hint goes to the status line; only a region's hint pops up at the mouse.
  const bool newGraph = FView && FView->DragRectFunction() == drNewGraph;
  // The instruction for a new graph wins over a region's hint. FRegionHint is kept meanwhile and
  // shows again at the first UpdateHint after that mode has ended.
  const bool showRegion = !newGraph && !FRegionHint.isEmpty();
  setStatusTip(newGraph ? NewGraphInstruction() : showRegion ? FRegionHint : UIString(KXID_DOUBLE_CLICK_TO_EDIT_IT));
  // The empty string takes away a tool tip left from the region the mouse was over before.
  setToolTip(showRegion ? FRegionHint : QString());
}

void TDXGraph::SetRegionHint(const QString& hint) {
  FRegionHint = hint;
  UpdateHint();
}
