/*
 * Builds the modal text dialog on the stack, runs it through the dialog presenter and hands the
 * text back only on acceptance. Two small widget classes tie resizing and showing to the comment
 * dialog handlers, which place the buttons and select the text.
 */
#include "graph/comment_editor.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "graph/comment_dialog_handlers.h"
#include "objectmodel/routines/rect_routines.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kPanelHeight = 40;

// The button panel places its buttons whenever it is resized.
class TButtonPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // Sets only y, which CommentEditResize keeps while it sets x. A button 24 high in the panel of
    // 40 goes to 8.
    for (QWidget* button : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      button->move(button->x(), (height() - button->height()) / 2);
    CommentEditResize(this);
  }
};

// Selects the text for typing over once the dialog is shown.
class TCommentDialog : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    CommentDialogActivate(this);
  }
};

}  // namespace

bool ExecuteCommentEditor(QWidget* AParent, const QPoint& AScreenPos, QString& Text) {
  TCommentDialog dialog(AParent);
  dialog.setWindowTitle(UIString(KXID_EDIT_COMMENT));
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* memo = new QPlainTextEdit(Text, &dialog);
  layout->addWidget(memo);
  auto* panel = new TButtonPanel(&dialog);
  panel->setFixedHeight(kPanelHeight);
  // Has to be created before Cancel, because CommentEditResize takes the panel's first child as
  // the left button.
  auto* ok = new QPushButton(UIString(KXID_OK), panel);
  ok->setDefault(true);
  auto* cancel = new QPushButton(UIString(KXID_CANCEL), panel);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  layout->addWidget(panel);
  // The size must be settled here, since the bounds below are computed from it.
  dialog.resize(dialog.sizeHint());
  TRect bounds{AScreenPos.x(), AScreenPos.y(), AScreenPos.x() + dialog.width(), AScreenPos.y() + dialog.height()};
  // The position may lie on no screen, and then the primary one serves; with neither, the dialog
  // stays where it was asked for.
  if (const QScreen* screen = QGuiApplication::screenAt(AScreenPos) ? QGuiApplication::screenAt(AScreenPos)
                                                                    : QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    MoveRectInside(bounds,
                   {desktop.left(), desktop.top(), desktop.left() + desktop.width(), desktop.top() + desktop.height()});
  }
  dialog.move(bounds.Left, bounds.Top);
  // Cancelling returns before Text is written, so the caller keeps the old text.
  if (!DialogPresenter().ExecuteDialog(dialog)) return false;
  Text = memo->toPlainText();
  return true;
}
