#include "binding/password_dialogs.h"

#include "binding/password_manager.h"
#include "core/resources/kx_strings.h"
#include "coregui/uibase/edit_form.h"
#include "objectmodel/values/text_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr uint32_t kPasswordForTextID = 1049514;  // "Password for %s"
constexpr uint32_t kPasswordTextID = 1048885;
constexpr uint32_t kNewPasswordLabelTextID = 1049515;
constexpr uint32_t kPasswordsDifferTextID = 1049516;
constexpr uint32_t kOKTextID = 1048604;
constexpr uint32_t kCancelTextID = 1048605;

class TPasswordCharStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QString PasswordCaption(const QString& caption) {
  return caption.isEmpty() ? UIString(kPasswordTextID) : FormatText(UIString(kPasswordForTextID), {caption});
}
}  // namespace

void SetPasswordChar(QLineEdit* edit) {
  auto* style = new TPasswordCharStyle;
  style->setParent(edit);
  edit->setStyle(style);
  edit->setEchoMode(QLineEdit::Password);
}

TNewPasswordForm::TNewPasswordForm(QWidget* parent)
    : QDialog(parent),
      Label1(new QLabel(this)),
      Edit1(new QLineEdit(this)),
      Label2(new QLabel(this)),
      Edit2(new QLineEdit(this)),
      lbError(new QLabel(this)),
      btOK(new QPushButton(UIString(kOKTextID), this)),
      btCancel(new QPushButton(UIString(kCancelTextID), this)) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, Edit1, Label2, Edit2, lbError}) layout->addWidget(w);
  layout->addLayout(buttons);
  lbError->hide();
  btOK->setDefault(true);
  connect(btOK, &QPushButton::clicked, this, &TNewPasswordForm::OKClicked);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewPasswordForm::OKClicked() {
  const QString error = OnValidateAllFields ? OnValidateAllFields() : QString();
  if (error.isEmpty()) {
    accept();
    return;
  }
  lbError->setText(error);
  lbError->show();
}

bool TPasswordProviderDialog::TryGetPassword(const QString&, const QString& caption, QString& password) {
  password.clear();
  TEditForm form;
  SetPasswordChar(form.Edit);
  form.setWindowTitle(PasswordCaption(caption));
  const bool ok = form.exec() == QDialog::Accepted;
  if (ok) password = form.Edit->text();
  return ok;
}

bool TPasswordProviderDialog::TryGetNewPassword(const QString& caption, QString& password) {
  password.clear();
  TNewPasswordForm form;
  const QString label = UIString(kNewPasswordLabelTextID) + u':';
  form.Label1->setText(label);
  form.Label2->setText(label);
  SetPasswordChar(form.Edit1);
  SetPasswordChar(form.Edit2);
  form.setWindowTitle(PasswordCaption(caption));
  form.OnValidateAllFields = [&form] {
    return form.Edit1->text() == form.Edit2->text() ? QString() : UIString(kPasswordsDifferTextID);
  };
  const bool ok = form.exec() == QDialog::Accepted;
  if (ok) password = form.Edit1->text();
  return ok;
}

void RegisterPasswordDialogs() {
  TPasswordManager& manager = GetPasswordManager();
  manager.OnPasswordRequired = &TPasswordProviderDialog::TryGetPassword;
  manager.OnNewPasswordRequired = &TPasswordProviderDialog::TryGetNewPassword;
}
