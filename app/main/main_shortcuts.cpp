/*
 * Decides which keys the main window takes as shortcuts: one test holds back sideways arrows, the
 * other tries the action managers before the space bar.
 */
#include "main/main_shortcuts.h"

#include "coregui/uibase/own_action_manager.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "main/main_form.h"

#include <QKeyEvent>

bool MainFormIsShortCut(const TLMSMainForm& form, const QKeyEvent& event) {
  const bool sideways = event.key() == Qt::Key_Left || event.key() == Qt::Key_Right;
  return !sideways || form.isActiveWindow();
}

bool MainFormShortCut(TLMSMainForm& form, const QKeyEvent& event) {
  if (form.isActiveWindow() && OwnActionManagers().IsShortCut(QKeySequence(event.keyCombination()))) return true;
  // Space with a modifier, such as Shift+Space, is left unhandled.
  if (event.key() != Qt::Key_Space || event.modifiers() != Qt::NoModifier) return false;
  if (TDXView* view = form.View())
    for (int32_t g = 0; g < view->GraphCount(); ++g) view->GetGraph(g)->MarkEventExecute();
  // Plain space counts as handled even without a view.
  return true;
}
