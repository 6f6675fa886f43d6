#include "coregui/uibase/widget_dialog_presenter.h"

#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

#include "core/resources/kx_strings.h"
#include "coregui/uibase/dpi_scaling.h"

namespace {

constexpr uint32_t kRememberAnswerTextID = 1049017;
constexpr int kCheckBoxMargin = 10;

struct TButtonKind {
  const char* name;
  uint32_t textID;
  QMessageBox::ButtonRole role;
};
// In the order of TMsgDlgBtn.
constexpr TButtonKind kButtonKinds[] = {
    {"Yes", 1049218, QMessageBox::YesRole},      {"No", 1049219, QMessageBox::NoRole},
    {"OK", 1048604, QMessageBox::AcceptRole},    {"Cancel", 1048605, QMessageBox::RejectRole},
    {"Abort", 1049220, QMessageBox::RejectRole}, {"Retry", 1049221, QMessageBox::AcceptRole},
    {"Ignore", 1048906, QMessageBox::AcceptRole}, {"All", 1049222, QMessageBox::YesRole},
    {"NoToAll", 1049224, QMessageBox::NoRole},   {"YesToAll", 1049223, QMessageBox::YesRole},
    {"Help", 1048765, QMessageBox::HelpRole},    {"Close", 1048730, QMessageBox::RejectRole},
};

uint32_t CaptionTextID(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::Warning: return 1049303;
    case TMessageKind::Error: return 1049304;
    case TMessageKind::Information: return 1049306;
    case TMessageKind::Confirmation: return 1049305;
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
  for (int b = mbYes; b <= mbClose; ++b) {
    if (!HasButton(request.Buttons, TMsgDlgBtn(b))) continue;
    QPushButton* button = form->addButton(QString::fromLatin1(kButtonKinds[b].name), kButtonKinds[b].role);
    button->setObjectName(QString::fromLatin1(kButtonKinds[b].name));
    button->setProperty("modalResult", ButtonResult(TMsgDlgBtn(b)));
  }
  LocalizeDialogButtons(form);
  if (request.WithCheckBox && request.Buttons != 0) {
    auto* box = new QCheckBox(UIString(kRememberAnswerTextID), form);
    box->setChecked(request.Checked);
    box->setMinimumWidth(ScaleForDpi(25) + box->fontMetrics().horizontalAdvance(box->text()));
    form->setCheckBox(box);
    form->setMinimumWidth(std::max(form->minimumWidth(), box->minimumWidth() + 2 * kCheckBoxMargin));
  }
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
  std::unique_ptr<QMessageBox> form(CreateMessageForm(request));
  form->exec();
  if (QCheckBox* box = form->checkBox()) request.Checked = box->isChecked();
  const QAbstractButton* clicked = form->clickedButton();
  return clicked ? clicked->property("modalResult").toInt() : mrCancel;
}

bool TWidgetDialogPresenter::ExecuteDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }
