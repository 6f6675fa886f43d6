// SPDX-License-Identifier: GPL-3.0-or-later
// Emptying and resetting a graph, and moving it out of its view: into a window of its own, back,
// or away.

#include "coregui/resources/small_controls.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "coregui/uibase/own_form.h"
#include "coregui/uibase/usage_trace.h"
#include "core/platform/message_queue.h"
#include "graph/dock_layout.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_actions.h"
#include "graph/graph_header.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/phase_cursors_settings.h"

#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
// A graph that has no size yet (never laid out) opens its own window at the size a new top-level
// window would have.
constexpr QSize kOwnWindowFallbackSize(640, 480);
}  // namespace

void TDXGraph::Clear() {
  BeginUpdate();
  {
    const auto release = qScopeGuard([this] { EndUpdate(); });
    SetShowValueWindow(false);
    SetShowVCursors(false);
    SetShowHCursors(false);
    SetShowPhaseCursors(false);
    if (FPhaseCursorsSettings) CloseObjectEditForm(FPhaseCursorsSettings->OwnUnknown());
    SetSnapVCursors(false);
    ResetAllCursors();
    FCurWinBackupStdMeasurementsValid = false;
    for (int32_t i = CommentCount() - 1; i >= 0; --i) DeleteComment(Comment(i));
    DeleteLines();
    ResetZoom();
    FManualTriggerEventCount = 0;
    FActions.acClear->setEnabled(false);
  }
  FreeBackBuffer();
}

void TDXGraph::Reset() {
  Clear();
  FSettings->Assign(*GraphDisplayAppearance);
  SetShowControls(true);
  SetGraphType(gtTime);
  SetDrawStyle(dsNoInterpolation);
  SetShowZeroH(false);
  FSettings->SetSmoothDrawing(true);
  SetReferencesVisible(true);
  FCursorsAutoEnable = true;
}

void TDXGraph::Delete() { PostGraphMessage(kMsgDelete, 0); }

void TDXGraph::MoveTo(QWidget* newParent) {
  if (!FView || !FView->TakeGraphOutOfSplit(this)) return;
  if (!newParent) {
    // The request may come from the graph's own message window: free it once that returned.
    if (!FDestroying) deleteLater();
    return;
  }
  setParent(newParent);
  move(0, 0);
  if (QLayout* layout = newParent->layout())
    layout->addWidget(this);
  else
    SetDockAlign(this, TAlign::alClient);
  show();
}

void TDXGraph::MoveToOwnForm(const QRect* bounds) {
  auto* form = new TOwnForm;
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->SetPassesKeysToActionManagers(true);  // the graph's shortcuts work in it
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  form->setWindowTitle(windowTitle());
  // Without stored bounds the graph keeps the size it has: the graph asks for no size of its own,
  // and a window sized to its contents would open empty, which a window system never shows.
  if (bounds)
    form->setGeometry(*bounds);
  else
    form->resize(size().isEmpty() ? kOwnWindowFallbackSize : size());
  if (parentWidget()) {
    MoveTo(form);
  } else {
    setParent(form);
    layout->addWidget(this);
    show();
  }
  if (parentWidget() != form) {
    delete form;  // the graph could not leave its place
    return;
  }
  form->show();
  UpdateCursorWindowPopupParent();
}

void TDXGraph::MoveToDXView() {
  if (!IsGraphOnOwnForm() || !FView) return;
  QWidget* form = parentWidget();
  FView->AddExistingGraph(this);
  if (parentWidget() == form) return;  // no room in the view: the graph stays in its window
  form->deleteLater();
  if (FHeader) FHeader->LayoutRight();
  UpdateCursorWindowPopupParent();
}
