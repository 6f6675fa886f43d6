// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers of the graph's cursor, zoom and data commands and the usage traces they leave.

#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/custom_scale.h"
#include "graph/data_collector_crop.h"
#include "coregui/resources/small_controls.h"
#include "graph/dx_graph.h"
#include "signals/signal_interfaces.h"
#include "graph/event_guard.h"
#include "graph/save_between_cursors.h"
#include "graph/save_data_hook.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "core/resources/app_config.h"

#include <QMenu>

// Run it once per graph and after FPopup exists: a second run would double each handler, and the
// toggles would cancel themselves out.
void TDXGraph::ConnectCursorCommands() {
  const auto handle = [this](QAction* action, auto work) {
    connect(action, &QAction::triggered, this, [work] { ReportExceptions([&] { work(); }); });
  };
  handle(FActions.acUnZoom, [this] {
    TTracePrefixGuard prefix(QStringLiteral("Graph.Zoom"));
    TUsageStatistics::Trace(QStringLiteral("Out"));
    UnZoom();
  });
  handle(FActions.FAcResetZoom, [this] {
    TTracePrefixGuard prefix(QStringLiteral("Graph.Zoom"));
    TUsageStatistics::Trace(QStringLiteral("Reset"));
    ResetZoom();
  });
  handle(FActions.acShowValueWindow, [this] {
    // The toggles trace the state read back after the setter, so the trace shows what took effect
    // rather than what was asked for.
    SetShowValueWindow(!ShowValueWindow());
    TUsageStatistics::TraceValue(QStringLiteral("Graph.ShowValueWindow"), ShowValueWindow());
  });
  handle(FActions.acShowHCursors, [this] {
    SetShowHCursors(!FShowHCursors);
    TUsageStatistics::TraceValue(QStringLiteral("Graph.Cursors.ShowH"), FShowHCursors);
  });
  handle(FActions.acShowVCursors, [this] {
    SetShowVCursors(!FShowVCursors);
    TUsageStatistics::TraceValue(QStringLiteral("Graph.Cursors.ShowV"), FShowVCursors);
  });
  handle(FActions.acSnapVCursors, [this] {
    SetSnapVCursors(!FSnapVCursors);
    TUsageStatistics::TraceValue(QStringLiteral("Graph.Cursors.SnapV"), FSnapVCursors);
  });
  handle(FActions.FAcResetCursors, [this] {
    ResetVisibleCursors();
    TUsageStatistics::Trace(QStringLiteral("Graph.Cursors.Reset"));
  });
  handle(FActions.acShowPhaseCursors, [this] {
    SetShowPhaseCursors(!FShowPhaseCursors);
    TUsageStatistics::TraceValue(QStringLiteral("Graph.Cursors.ShowPhase"), FShowPhaseCursors);
  });
  handle(FActions.FAcCropDataCollectorBetweenCursors, [this] {
    // The enabled state was worked out when the popup last opened, so the cursors themselves are
    // checked again before they are used.
    if (!FActions.FAcCropDataCollectorBetweenCursors->isEnabled() || !FVCursors[0] || !FVCursors[1]) return;
    const TCustomScale* base = FBottomScales->Scales(0);
    if (!base) return;
    // A crop keeps what lies from its first value to its second: the smaller value goes first,
    // whichever cursor stands left, or nothing would be kept.
    const double a = base->MinVal() + FVCursors[0]->Position() * (base->MaxVal() - base->MinVal());
    // Positions are fractions of the base scale. On a scale from 0 to 20, cursors at 0.75 and 0.25
    // give 15 and 5, so the crop runs from 5 to 15.
    const double b = base->MinVal() + FVCursors[1]->Position() * (base->MaxVal() - base->MinVal());
    const double from = std::min(a, b), to = std::max(a, b);
    // Both limits are fixed before the first crop, so the right side is cut to the same range as
    // the left even if the scale follows the shorter data.
    CropDataCollectors(FLeftScales, from, to);
    CropDataCollectors(FRightScales, from, to);
    // The cursors go to the two ends of the base scale, around the piece that was kept.
    FVCursors[0]->SetPosition(0);
    FVCursors[1]->SetPosition(1);
    TUsageStatistics::Trace(QStringLiteral("Graph.CropDataCollectorBetweenCursors"));
  });
  handle(FActions.FAcCropDataCollectorToViewport, [this] {
    const QAction* action = FActions.FAcCropDataCollectorToViewport;
    TCustomScale* base = FBottomScales->Scales(0);
    if (!action->isEnabled() || !action->isVisible() || !base) return;
    // The data outside is lost for good, so any answer but Yes leaves the collectors alone and no
    // trace is written.
    if (MessageDlgIDs({KXID_THE_COLLECTORS_KEEP_ONLY, KXID_DATA_OUTSIDE_IT_IS_DELETED, KXID_CONTINUE_QUESTION},
                      TMessageKind::Confirmation, Buttons({mbYes, mbNo}), 0, {}, true, false,
                      QStringLiteral("\r\n")) != mrYes)
      return;
    // The visible range is read before the crop and set again after it, so the view stays on the
    // same stretch even if the crop moves the scale's limits.
    const double from = base->MinVisible(), to = base->MaxVisible();
    CropDataCollectors(FLeftScales, from, to);
    CropDataCollectors(FRightScales, from, to);
    base->SetMinMaxVisible(from, to);
    TUsageStatistics::Trace(QStringLiteral("Graph.CropDataCollectorToViewport"));
  });
  handle(FActions.acSaveDataBetweenVCursors, [this] { SaveDataBetweenVCursors(*this); });
  // The enabled states depend on the sources, the graph type and the cursors, so they are worked
  // out afresh each time the menu is about to open.
  connect(FPopup.get(), &QMenu::aboutToShow, this, [this] { ReportExceptions([&] { UpdateCursorDataActions(); }); });
}

// Saving needs at least one line and sources the save hook accepts; each line counts with its
// first source only. Cropping needs a time graph, visible vertical cursors and a source that can
// be cropped on either side.
void TDXGraph::UpdateCursorDataActions() {
  TInterfaceList sources;
  for (const ComPtr<TSinkLine>& line : FLines)
    if (const ComPtr<ISource> source = line->GetSource(0)) sources.append(ComPtr<IInterface>(source.get()));
  FActions.acSaveDataBetweenVCursors->setEnabled(!FLines.empty() && CanSaveObjectDataThroughHook(sources));
  FActions.FAcCropDataCollectorBetweenCursors->setEnabled(
      FGraphType == gtTime && FShowVCursors &&
      (HasDataCollectorCropSource(FLeftScales) || HasDataCollectorCropSource(FRightScales)));
}

// Controls visibility, not the enabled state. The handler checks both, so a hidden action does
// nothing even if something triggers it.
void TDXGraph::UpdateCropToViewportAction() {
  FActions.FAcCropDataCollectorToViewport->setVisible(
      AppConfigGraphCropDataCollectorToViewport() && FGraphType == gtTime &&
      (HasDataCollectorCropSource(FLeftScales) || HasDataCollectorCropSource(FRightScales)));
}
