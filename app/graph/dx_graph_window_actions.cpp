// SPDX-License-Identifier: GPL-3.0-or-later
// Where a graph lives (its view or a window of its own) and the commands that follow from it.

#include "coregui/resources/small_controls.h"
#include "coregui/routines/widget_routines.h"
#include "coregui/uibase/own_form.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"

bool TDXGraph::IsGraphOnOwnForm() const { return qobject_cast<const TOwnForm*>(parentWidget()) != nullptr; }

bool TDXGraph::LeavingAllowed() const {
  return FView && IsControlInside(this, FView) && FView->GraphsInsideCount() >= 2;
}

void TDXGraph::UpdateWindowActions() {
  if (!FActionManager) return;  // still being made
  const bool ownForm = IsGraphOnOwnForm();
  const bool leavingAllowed = LeavingAllowed();
  FActions.FAcMoveToDXView->setVisible(ownForm);
  FActions.acOwnWindow->setEnabled(leavingAllowed);
  FActions.acOwnWindow->setVisible(!ownForm);
  FActions.acDelete->setEnabled(leavingAllowed);
  FActions.acDelete->setVisible(!ownForm);
  FActions.acNewGraph->setEnabled(FView && IsControlInside(this, FView));
}
