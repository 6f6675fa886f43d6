#include "coregui/uibase/hook_dock.h"

#include <QAction>
#include <QPointer>
#include <QToolBar>

namespace {
struct THookDockState {
  QPointer<QToolBar> Dock;
  QPointer<QAction> LoadTemplateAction;
  std::function<bool()> FirstInstrumentDockHidden;
  QPointer<QAction> TemplateButton;
};

THookDockState& HookDockState() {
  static THookDockState state;
  return state;
}
}  // namespace

void SetHookDock(const THookDock& ADock) {
  THookDockState& s = HookDockState();
  s.Dock = ADock.Dock;
  s.LoadTemplateAction = ADock.LoadTemplateAction;
  s.FirstInstrumentDockHidden = ADock.FirstInstrumentDockHidden;
}

THookDock HookDock() {
  const THookDockState& s = HookDockState();
  return {s.Dock.data(), s.LoadTemplateAction.data(), s.FirstInstrumentDockHidden};
}

void SetRegisteredTemplateButton(QAction* AButton) { HookDockState().TemplateButton = AButton; }
QAction* RegisteredTemplateButton() { return HookDockState().TemplateButton.data(); }

void InstrumentDocksVisibilityChanged() {
  const THookDockState& s = HookDockState();
  if (s.TemplateButton) s.TemplateButton->setVisible(s.FirstInstrumentDockHidden && s.FirstInstrumentDockHidden());
}
