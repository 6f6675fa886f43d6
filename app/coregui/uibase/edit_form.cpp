#include "coregui/uibase/edit_form.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/resources/kx_strings.h"

namespace {
constexpr int kMargin = 8;
constexpr int kPanelHeight = 41;
constexpr int kButtonWidth = 75;
constexpr int kSelectWidth = 25;
constexpr uint32_t kOKTextID = 1048604;
constexpr uint32_t kCancelTextID = 1048605;
}  // namespace

TEditForm::TEditForm(QWidget* parent)
    : QDialog(parent),
      Edit(new QLineEdit(this)),
      btSelect(new QPushButton(QStringLiteral("..."), this)),
      Panel1(new QWidget(this)),
      FEditRightMargin(kMargin + kSelectWidth + kMargin / 2) {
  btOK = new QPushButton(UIString(kOKTextID), Panel1);
  btCancel = new QPushButton(UIString(kCancelTextID), Panel1);
  btOK->setDefault(true);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btSelect, &QPushButton::clicked, this, [this] {
    if (OnSelect) OnSelect(this);
  });
  Edit->setGeometry(kMargin, kMargin, 0, Edit->sizeHint().height());
  resize(320, kMargin + Edit->height() + kMargin + kPanelHeight);
  Realign();
}

void TEditForm::FormShow() {
  btSelect->setVisible(bool(OnSelect));
  // Without a select button the field takes the whole width, with its left margin on both sides.
  FEditRightMargin = OnSelect ? kMargin + kSelectWidth + kMargin / 2 : Edit->x();
  Realign();
  Edit->setFocus();
}

void TEditForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TEditForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Realign();
}

void TEditForm::Realign() {
  const int w = width();
  Edit->resize(std::max(0, w - Edit->x() - FEditRightMargin), Edit->height());
  btSelect->setGeometry(w - kMargin - kSelectWidth, Edit->y(), kSelectWidth, Edit->height());
  Panel1->setGeometry(0, height() - kPanelHeight, w, kPanelHeight);
  const int top = (kPanelHeight - btOK->sizeHint().height()) / 2;
  btCancel->setGeometry(w - kMargin - kButtonWidth, top, kButtonWidth, btCancel->sizeHint().height());
  btOK->setGeometry(btCancel->x() - kMargin - kButtonWidth, top, kButtonWidth, btOK->sizeHint().height());
}
