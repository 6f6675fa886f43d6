/*
 * Builds the dialog and leaves judging the two entries to OnValidateAllFields, which the caller
 * sets; its text decides whether OK closes the form.
 */
#include "coregui/uibase/new_password_form.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewPasswordForm::TNewPasswordForm(QWidget* parent)
    : QDialog(parent),
      Label1(new QLabel(this)),
      Edit1(new QLineEdit(this)),
      Label2(new QLabel(this)),
      Edit2(new QLineEdit(this)),
      lbError(new QLabel(this)),
      btOK(new QPushButton(UIString(KXID_OK), this)),
      btCancel(new QPushButton(UIString(KXID_CANCEL), this)) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, Edit1, Label2, Edit2, lbError}) layout->addWidget(w);
  layout->addLayout(buttons);
  // A hidden widget takes no room in the layout, so the form starts without a gap for the error.
  lbError->hide();
  btOK->setDefault(true);
  connect(btOK, &QPushButton::clicked, this, &TNewPasswordForm::OKClicked);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewPasswordForm::OKClicked() {
  // Without a validation the error is empty, so OK accepts whatever was typed.
  const QString error = OnValidateAllFields ? OnValidateAllFields() : QString();
  if (error.isEmpty()) {
    accept();
    return;
  }
  lbError->setText(error);
  lbError->show();
}
