/*
 * Places the dialog's buttons and selects its text by walking child widgets, so the order of the
 * children decides which ones are meant.
 */
#include "graph/comment_dialog_handlers.h"

#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

void CommentEditResize(QWidget* APanel) {
  if (!APanel) return;
  const QList<QWidget*> controls = APanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  const int middle = APanel->width() / 2;
  // In a panel 200 wide, a left button 75 wide moves to 23 and the right one to 102; their heights
  // stay as they are.
  if (controls.size() > 0) controls[0]->move(middle - controls[0]->width() - 2, controls[0]->y());
  if (controls.size() > 1) controls[1]->move(middle + 2, controls[1]->y());
}

void CommentDialogActivate(QWidget* AForm) {
  if (!AForm) return;
  for (QWidget* control : AForm->findChildren<QWidget*>()) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
      memo->selectAll();
      memo->setFocus();
      return;
    }
    if (auto* memo = qobject_cast<QTextEdit*>(control)) {
      memo->selectAll();
      memo->setFocus();
      return;
    }
  }
}
