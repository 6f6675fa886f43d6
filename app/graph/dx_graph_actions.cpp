// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's action manager, the handlers of its actions and its context menu.

#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/event_guard.h"

#include "core/platform/message_queue.h"
#include "graph/sink_line.h"
#include "graph/trace_feeds.h"

#include <QContextMenuEvent>
#include <QScopeGuard>
#include <QMenu>

// Wires the graph's actions to its methods, builds the context menu and runs the commands that
// arrive as messages. Most actions act as soon as they are triggered, but clearing takes a detour:
// PostClear posts a message to a window owned by the graph, and HandleMessage does the work when
// it is delivered. Shortcuts start switched off and then follow the selection and the enabled
// state through UpdateShortCuts.
void TDXGraph::CreateActions() {
  FActionManager = std::make_unique<TOwnActionManager>();
  FActionManager->SetShortCutsEnabled(false);
  FActions = CreateGraphActions(*FActionManager);
  // The tag is read from the action's data when it fires, not when it is connected, so one handler
  // serves a whole family of actions. The work runs inside ReportExceptions because an exception
  // must not travel through Qt's signal dispatch.
  const auto handle = [this](TKXAction* action, auto work) {
    connect(action, &QAction::triggered, this,
            [action, work] { ReportExceptions([&] { work(action->data().toInt()); }); });
  };
  for (TKXAction* command : FActions.scrollBarCommands) handle(command, [this](int tag) { ScrollBarCommand(tag); });
  ConnectDisplayCommands();
  for (TKXAction* layout : FActions.acAxisLayouts)
    handle(layout, [this](int tag) {
      const auto value = TAxisLayout(tag);
      TUsageStatistics::TraceValue(QStringLiteral("Graph.AxisLayout"), QString::fromLatin1(AxisLayoutTraceName(value)));
      SetAxisLayout(value);
    });
  CreateReferenceItems(FActions, this);
  // Both actions share one handler and differ only in their tag: -2 ends in DeleteReferences, any
  // other value in Clear.
  for (QAction* clear : {static_cast<QAction*>(FActions.acClear), FActions.miDeleteRefs})
    connect(clear, &QAction::triggered, this, [this, clear] {
      ReportExceptions([&] {
        TUsageStatistics::Trace(QStringLiteral("Graph.Clear"));
        PostClear(clear->data().toInt());
      });
    });
  handle(FActions.acOwnWindow, [this](int) {
    TUsageStatistics::Trace(QStringLiteral("Graph.MoveToOwnForm"));
    MoveToOwnForm(nullptr);
  });
  handle(FActions.FAcMoveToDXView, [this](int) {
    TUsageStatistics::Trace(QStringLiteral("Graph.MoveToDXView"));
    MoveToDXView();
  });
  handle(FActions.acDelete, [this](int) {
    TUsageStatistics::Trace(QStringLiteral("Graph.Delete"));
    Delete();
  });
  FPopup = std::make_unique<QMenu>();
  FillGraphPopup(*FPopup, FActions);
  ConnectCursorCommands();
  ConnectDisplayOptionCommands();
}

void TDXGraph::UpdateShortCuts() {
  if (FActionManager) FActionManager->SetShortCutsEnabled(FSelected && isEnabled());
}

void TDXGraph::changeEvent(QEvent* event) {
  TDXViewChild::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) UpdateShortCuts();
  // Reparenting during teardown must not reach the view, hence the FDestroying test.
  if (event->type() == QEvent::ParentChange && FView && !FDestroying) FView->GraphParentChanged();
  // A window of its own carries the graph's caption.
  if (event->type() == QEvent::WindowTitleChange && IsGraphOnOwnForm()) parentWidget()->setWindowTitle(windowTitle());
}

void TDXGraph::PostClear(int32_t tag) { PostGraphMessage(kMsgClear, tag); }

void TDXGraph::PostGraphMessage(uint32_t msg, int64_t param) {
  // Without a window there is nothing to clear or remove yet.
  if (!testAttribute(Qt::WA_WState_Created)) return;
  // Created by the first message that needs it, then kept for later ones.
  if (!FMessageWindow)
    FMessageWindow =
        std::make_unique<TMessageWindow>([this](const TMessage& message) { return HandleMessage(message); });
  // A tag of -2 travels as the unsigned 0xFFFFFFFFFFFFFFFE; HandleMessage casts it back to int64_t
  // before comparing.
  PostMessage(FMessageWindow->Handle(), msg, uint64_t(param));
}

intptr_t TDXGraph::HandleMessage(const TMessage& message) {
  ReportExceptions([&] {
    if (message.Msg == kMsgDelete)
      MoveTo(nullptr);
    else if (message.Msg == kMsgClear && int64_t(message.WParam) == -2)
      DeleteReferences();
    else if (message.Msg == kMsgClear)
      Clear();
  });
  return 0;
}

void TDXGraph::DeleteReferences() {
  BeginUpdate();
  // Ends the update on every way out, also when hiding a line throws. It runs after InvalidateAll,
  // so the repaint request still falls inside the update.
  const auto release = qScopeGuard([this] { EndUpdate(); });
  // Runs from the last line down, so a line that leaves the list does not shift those still to be
  // visited. Lines not fed by a memory hold stay.
  for (int32_t i = LineCount() - 1; i >= 0; --i)
    if (TSinkLine* line = GetLine(i); line && IsFedByMemHold(line)) line->HideNotify();
  InvalidateAll();
}
