// The graph's action manager, the handlers of its actions and its context menu.

#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_graph.h"
#include "graph/event_guard.h"

#include <QContextMenuEvent>
#include <QMenu>

void TDXGraph::CreateActions() {
  FActionManager = std::make_unique<TOwnActionManager>();
  FActionManager->SetShortCutsEnabled(false);
  FActions = CreateGraphActions(*FActionManager);
  const auto handle = [this](TKXAction* action, auto work) {
    connect(action, &QAction::triggered, this,
            [action, work] { ReportExceptions([&] { work(action->data().toInt()); }); });
  };
  for (TKXAction* command : FActions.scrollBarCommands) handle(command, [this](int tag) { ScrollBarCommand(tag); });
  handle(FActions.acDrawStyle, [this](int) {
    SetDrawStyle(FDrawStyle == dsNoInterpolation ? dsLinearInterpolation : dsNoInterpolation);
  });
  for (TKXAction* mode : {FActions.acYt, FActions.acXY, FActions.acToggleXY})
    handle(mode, [this](int tag) {
      if (tag == 1) SetGraphType(gtTime);
      else if (tag == 2) SetGraphType(gtXY);
      else SetGraphType(FGraphType == gtXY ? gtTime : gtXY);
    });
  for (TKXAction* layout : FActions.acAxisLayouts)
    handle(layout, [this](int tag) {
      const auto value = TAxisLayout(tag);
      TUsageStatistics::TraceValue(QStringLiteral("Graph.AxisLayout"), QString::fromLatin1(AxisLayoutTraceName(value)));
      SetAxisLayout(value);
    });
  FPopup = std::make_unique<QMenu>();
  FillGraphPopup(*FPopup, FActions);
  // A scale changed by hand unchecks the layout; the menus show that whenever they open.
  connect(FPopup.get(), &QMenu::aboutToShow, this, [this] { UpdateAxisLayoutActions(); });
}

void TDXGraph::UpdateShortCuts() {
  if (FActionManager) FActionManager->SetShortCutsEnabled(FSelected && isEnabled());
}

void TDXGraph::contextMenuEvent(QContextMenuEvent* event) {
  if (FPopupEnabled) FPopup->popup(event->globalPos());
  event->accept();
}

void TDXGraph::changeEvent(QEvent* event) {
  TDXViewChild::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) UpdateShortCuts();
}
