/*
 * Builds message windows from requests, runs them modally and turns the outcome into a modal
 * result. CreateMessageForm stores each button's result in a property and names the button after
 * its kind; LocalizeDialogButtons finds the caption by that name. ShowMessage then reads the
 * property of the clicked button and writes the check box's state back into the request.
 */
#include "coregui/uibase/widget_dialog_presenter.h"

#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"

namespace {

constexpr int kCheckBoxMargin = 10;

// The name is both the button's object name and the key by which its caption is found.
struct TButtonKind {
  const char* name;
  uint32_t textID;
  QMessageBox::ButtonRole role;
};
// In the order of TMsgDlgBtn.
constexpr TButtonKind kButtonKinds[] = {
    {"Yes", KXID_YES, QMessageBox::YesRole},          {"No", KXID_NO, QMessageBox::NoRole},
    {"OK", KXID_OK, QMessageBox::AcceptRole},         {"Cancel", KXID_CANCEL, QMessageBox::RejectRole},
    {"Abort", KXID_ABORT, QMessageBox::RejectRole},   {"Retry", KXID_RETRY, QMessageBox::AcceptRole},
    {"Ignore", KXID_IGNORE, QMessageBox::AcceptRole}, {"All", KXID_ALL, QMessageBox::YesRole},
    {"NoToAll", KXID_NO_TO_ALL, QMessageBox::NoRole}, {"YesToAll", KXID_YES_TO_ALL, QMessageBox::YesRole},
    {"Help", KXID_HELP, QMessageBox::HelpRole},       {"Close", KXID_CLOSE, QMessageBox::RejectRole},
};

// 0 means no caption: CreateMessageForm then sets no title.
uint32_t CaptionTextID(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::Warning: return KXID_WARNING;
    case TMessageKind::Error: return KXID_ERROR;
    case TMessageKind::Information: return KXID_INFORMATION;
    case TMessageKind::Confirmation: return KXID_CONFIRMATION;
    case TMessageKind::Custom: break;
  }
  return 0;
}

QMessageBox::Icon IconOf(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::Warning: return QMessageBox::Warning;
    case TMessageKind::Error: return QMessageBox::Critical;
    case TMessageKind::Information: return QMessageBox::Information;
    case TMessageKind::Confirmation: return QMessageBox::Question;
    case TMessageKind::Custom: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QMessageBox* CreateMessageForm(const TMessageRequest& request, QWidget* parent) {
  auto* form = new QMessageBox(IconOf(request.Kind), QString(), request.Text, QMessageBox::NoButton, parent);
  if (const uint32_t caption = CaptionTextID(request.Kind)) form->setWindowTitle(UIString(caption));
  // The button's number indexes kButtonKinds, so a button added to the enumeration needs its entry
  // at the same place in the table.
  for (int b = mbYes; b <= mbClose; ++b) {
    if (!HasButton(request.Buttons, TMsgDlgBtn(b))) continue;
    QPushButton* button = form->addButton(QString::fromLatin1(kButtonKinds[b].name), kButtonKinds[b].role);
    button->setObjectName(QString::fromLatin1(kButtonKinds[b].name));
    button->setProperty("modalResult", ButtonResult(TMsgDlgBtn(b)));
  }
  // Relies on the object names set in the loop; a button added after this call would keep its
  // untranslated name as text.
  LocalizeDialogButtons(form);
  if (request.WithCheckBox && request.Buttons != 0) {
    auto* box = new QCheckBox(UIString(KXID_DO_NOT_SHOW_THIS_AGAIN), form);
    box->setChecked(request.Checked);
    box->setMinimumWidth(ScaleForDpi(25) + box->fontMetrics().horizontalAdvance(box->text()));
    form->setCheckBox(box);
    // Leaves the margin on both sides: a check box 200 wide asks for a form of at least 220.
    form->setMinimumWidth(std::max(form->minimumWidth(), box->minimumWidth() + 2 * kCheckBoxMargin));
  }
  // A negative coordinate keeps the form's own: (-1, 50) changes only y. With both negative the
  // form is not moved.
  if (request.Position.x() >= 0 || request.Position.y() >= 0) {
    const QPoint at(request.Position.x() >= 0 ? request.Position.x() : form->x(),
                    request.Position.y() >= 0 ? request.Position.y() : form->y());
    form->move(at);
  }
  return form;
}

void LocalizeDialogButtons(QWidget* form) {
  for (QPushButton* button : form->findChildren<QPushButton*>()) {
    for (const TButtonKind& kind : kButtonKinds) {
      if (button->objectName() == QLatin1String(kind.name)) {
        button->setText(UIString(kind.textID));
        break;
      }
    }
  }
}

int32_t TWidgetDialogPresenter::ShowMessage(TMessageRequest& request) {
  // Created without a parent, so this pointer is the form's only owner.
  std::unique_ptr<QMessageBox> form(CreateMessageForm(request));
  RunModalWindow(*form);
  if (QCheckBox* box = form->checkBox()) request.Checked = box->isChecked();
  const QAbstractButton* clicked = form->clickedButton();
  // mrCancel stands for a window that ended with no button clicked.
  return clicked ? clicked->property("modalResult").toInt() : mrCancel;
}

bool TWidgetDialogPresenter::ExecuteDialog(QDialog& dialog) { return RunModalWindow(dialog) == QDialog::Accepted; }
