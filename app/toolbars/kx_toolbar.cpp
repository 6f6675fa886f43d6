/*
 * Toolbar widgets that watch the mouse events of their items through an event filter installed on
 * each child widget as it is added. The base toolbar can hand presses of other buttons to a button
 * item as left ones, and asks its parent for a new layout when its dock row or position changes.
 * The drag toolbar looks at the same events first: it offers a press to its handler and, once the
 * mouse has moved far enough, runs a drag and reports how the press ended.
 */
#include "toolbars/kx_toolbar.h"

#include "graph/event_guard.h"
#include "signals/object_drag_mime.h"
#include "toolbars/toolbar_items.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QDrag>
#include <QMouseEvent>

TKxSpTBXToolbar::TKxSpTBXToolbar(QWidget* parent) : QToolBar(parent), FItems(new TTBItemContainer(this, this)) {
  setMovable(false);
  setFloatable(false);
}

QAction* TKxSpTBXToolbar::ItemAt(const QPoint& globalPos) const { return actionAt(mapFromGlobal(globalPos)); }

void TKxSpTBXToolbar::SetDockRow(int32_t row) {
  FDockRow = row;
  PlaceChanged();
}

void TKxSpTBXToolbar::SetDockPos(int32_t position) {
  FDockPos = position;
  PlaceChanged();
}

void TKxSpTBXToolbar::BeginUpdate() {
  if (FUpdateCount++ == 0) setUpdatesEnabled(false);
}

void TKxSpTBXToolbar::EndUpdate() {
  // A call without a matching BeginUpdate does nothing, and of nested pairs only the outermost
  // goes on: from a count of 2 the first call leaves 1 and returns, the second reaches 0 and lays
  // out.
  if (FUpdateCount == 0 || --FUpdateCount > 0) return;
  setUpdatesEnabled(true);
  PlaceChanged();
}

// The request is posted, not sent, so the layout runs from the event loop after the caller's
// changes. During an update nothing is posted, as EndUpdate asks once at the end.
void TKxSpTBXToolbar::PlaceChanged() {
  // The dock lays its toolbars out on a layout request.
  if (FUpdateCount == 0 && parentWidget()) QApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
}

bool TKxSpTBXToolbar::event(QEvent* event) {
  // The items' widgets get the presses; the toolbar watches them.
  if (event->type() == QEvent::ChildAdded)
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
      child->installEventFilter(this);
  return QToolBar::event(event);
}

bool TKxSpTBXToolbar::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      if (ResendAsLeft(watched, event)) return true;
      break;
    default: break;
  }
  return QToolBar::eventFilter(watched, event);
}

bool TKxSpTBXToolbar::ResendAsLeft(QObject* watched, QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (!FAlwaysLeftClick || FResendingAsLeft || mouse->button() == Qt::LeftButton || mouse->button() == Qt::NoButton ||
      !qobject_cast<QAbstractButton*>(watched))
    return false;
  // A release reports the buttons still held afterwards, so the left one is missing there, while a
  // press or double click includes it.
  const Qt::MouseButtons held = event->type() == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent left(event->type(), mouse->position(), mouse->scenePosition(), mouse->globalPosition(), Qt::LeftButton,
                   held, mouse->modifiers(), mouse->pointingDevice());
  // sendEvent delivers at once and passes through this same filter again; the flag marks that
  // nested pass.
  FResendingAsLeft = true;
  QCoreApplication::sendEvent(watched, &left);
  FResendingAsLeft = false;
  return true;
}

TDragToolBar::TDragToolBar(QWidget* parent) : TKxSpTBXToolbar(parent) {}

bool TDragToolBar::eventFilter(QObject* watched, QEvent* event) {
  // The resent press was seen already as the press of its own button.
  if (ResendingAsLeft()) return TKxSpTBXToolbar::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (MousePressed(static_cast<QMouseEvent*>(event))) return true;
      break;
    case QEvent::MouseMove:
      // With a drag distance of 10, a move from (100, 100) to (106, 104) gives 6 + 4 = 10 and
      // starts the drag.
      if (FPressed && (static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - FPressPos).manhattanLength() >=
                          QApplication::startDragDistance()) {
        // Cleared before the drag, which runs its own event loop, so that later moves cannot start
        // another.
        FPressed = false;
        StartDrag();
        return true;
      }
      return FPressed;
    case QEvent::MouseButtonRelease:
      // A pending press was kept from the item, so its release is kept from it too.
      if (!FPressed) break;
      FPressed = false;
      ReportExceptions([&] {
        if (OnEndDrag) OnEndDrag(this, false);
      });
      return true;
    default: break;
  }
  return TKxSpTBXToolbar::eventFilter(watched, event);
}

bool TDragToolBar::MousePressed(QMouseEvent* event) {
  FPressed = false;
  bool handled = false;
  ReportExceptions(
      [&] { handled = OnMouseDownEx && OnMouseDownEx(this, event->button(), event->globalPosition().toPoint()); });
  // Other buttons can be taken as well, but only a taken left press can become a drag.
  if (handled && event->button() == Qt::LeftButton) {
    FPressed = true;
    FPressPos = event->globalPosition().toPoint();
  }
  return handled;
}

void TDragToolBar::StartDrag() {
  std::shared_ptr<TObjectDrag> objects;
  ReportExceptions([&] {
    if (OnStartDrag) objects = OnStartDrag(this);
  });
  // Without objects the press ends here and OnEndDrag is not called.
  if (!objects) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(new TObjectDragMimeData(std::move(objects)));
  // This returns only when the drag is over. Its result is not used, so OnEndDrag gets true for a
  // cancelled drag too.
  drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
  ReportExceptions([&] {
    if (OnEndDrag) OnEndDrag(this, true);
  });
}
