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

namespace {
constexpr uint32_t kMsgClear = kWmUser + 20;
}  // namespace

void TDXGraph::CreateActions() {
  FActionManager = std::make_unique<TOwnActionManager>();
  FActionManager->SetShortCutsEnabled(false);
  FActions = CreateGraphActions(*FActionManager);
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
  for (QAction* clear : {static_cast<QAction*>(FActions.acClear), FActions.miDeleteRefs})
    connect(clear, &QAction::triggered, this, [this, clear] {
      ReportExceptions([&] {
        TUsageStatistics::Trace(QStringLiteral("Graph.Clear"));
        PostClear(clear->data().toInt());
      });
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
  if (event->type() == QEvent::ParentChange && FView && !FDestroying) FView->GraphParentChanged();
}

void TDXGraph::PostClear(int32_t tag) {
  // Without a window there is nothing to clear yet.
  if (!testAttribute(Qt::WA_WState_Created)) return;
  if (!FMessageWindow)
    FMessageWindow = std::make_unique<TMessageWindow>([this](const TMessage& message) { return HandleMessage(message); });
  PostMessage(FMessageWindow->Handle(), kMsgClear, uint64_t(int64_t(tag)));
}

intptr_t TDXGraph::HandleMessage(const TMessage& message) {
  ReportExceptions([&] {
    if (message.Msg != kMsgClear) return;
    if (int64_t(message.WParam) == -2)
      DeleteReferences();
    else
      Clear();
  });
  return 0;
}

void TDXGraph::DeleteReferences() {
  BeginUpdate();
  const auto release = qScopeGuard([this] { EndUpdate(); });
  for (int32_t i = LineCount() - 1; i >= 0; --i)
    if (TSinkLine* line = GetLine(i); line && IsFedByMemHold(line)) line->HideNotify();
  InvalidateAll();
}
