#include "coregui/uibase/edit_form_dbl.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/resources/kx_strings.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/text_format.h"

namespace {
constexpr uint32_t kOKTextID = 1048604;
constexpr uint32_t kCancelTextID = 1048605;
constexpr uint32_t kEnterANumberTextID = 0x100482;

bool FieldReadable(const QString& text, TValidateType type) {
  double d = 0;
  int32_t i = 0;
  switch (type) {
    case vtFloat: return TryEvaluateToFloat(text, d);
    case vtInteger: return TryEvaluateToInt(text, i);
    case vtNone: return true;
  }
  return true;
}

TEditFormDblPresenter& Presenter() {
  static TEditFormDblPresenter presenter;
  return presenter;
}
}  // namespace

TEditFormDbl::TEditFormDbl(QWidget* parent)
    : QDialog(parent),
      Edit(new QLineEdit(this)),
      Edit2(new QLineEdit(this)),
      btOK(new QPushButton(UIString(kOKTextID), this)),
      btCancel(new QPushButton(UIString(kCancelTextID), this)),
      FExtraRow(new QWidget(this)),
      FLabel1(new QLabel(this)),
      FLabel2(new QLabel(this)),
      FError(new QLabel(this)) {
  auto* fields = new QFormLayout;
  fields->addRow(FLabel1, Edit);
  fields->addRow(FLabel2, Edit2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(FExtraRow);
  layout->addWidget(FError);
  layout->addLayout(buttons);
  FExtraRow->setLayout(new QHBoxLayout);
  FExtraRow->layout()->setContentsMargins(0, 0, 0, 0);
  FError->setStyleSheet(QStringLiteral("color: red"));
  FError->hide();
  btOK->setDefault(true);
  connect(btOK, &QPushButton::clicked, this, [this] {
    if (ValidateAll()) accept();
  });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditFormDbl::SetLabelText(int Index, const QString& Text) { (Index == 0 ? FLabel1 : FLabel2)->setText(Text); }

QString TEditFormDbl::ErrorText() const { return FError->text(); }

bool TEditFormDbl::ValidateAll() {
  QString error;
  if (!FieldReadable(Edit->text(), ValidateType1) || !FieldReadable(Edit2->text(), ValidateType2))
    error = TextOrDefault(kEnterANumberTextID, QStringLiteral("Enter a number."));
  else if (OnValidateAll)
    error = OnValidateAll(this);
  FError->setText(error);
  FError->setVisible(!error.isEmpty());
  return error.isEmpty();
}

TEditFormDblChk::TEditFormDblChk(QWidget* parent) : TEditFormDbl(parent), CheckBox(new QCheckBox(FExtraRow)) {
  FExtraRow->layout()->addWidget(CheckBox);
}

TEditFormDblPresenter SetEditFormDblPresenter(TEditFormDblPresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

bool ShowEditFormDbl(TEditFormDbl& form) {
  return Presenter() ? Presenter()(form) : form.exec() == QDialog::Accepted;
}
