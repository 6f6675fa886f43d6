/*
 * Lets the user pick one text from a list of radio buttons above a strip with OK and Cancel. A
 * click on an option stores its index and enables OK. Showing the window measures the options and
 * fixes its height, and each resize places the options and the strip anew.
 */
#include "instrumentmanager/dialogs/radio_form.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "objectmodel/values/text_format.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

constexpr int kRadioPanelHeight = 43;
constexpr int kRadioMargin = 8;
constexpr int kRadioGap = 4;
constexpr int kRadioButtonWidth = 75;
constexpr int kRadioButtonHeight = 25;
// The radio mark and the room around the caption.
constexpr int kRadioCaptionExtra = 40;

}  // namespace

TRadioForm::TRadioForm(const QStringList& options, QWidget* parent) : QDialog(parent), Panel1(new QWidget(this)) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  btOK = new QPushButton(TextOrDefault(KXID_OK, QStringLiteral("OK")), Panel1);
  btCancel = new QPushButton(TextOrDefault(KXID_CANCEL, QStringLiteral("Cancel")), Panel1);
  btOK->setDefault(true);
  btOK->setEnabled(false);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  for (int32_t index = 0; index < options.size(); ++index) {
    auto* option = new QRadioButton(options[index], this);
    // The pick follows clicks: checking a button from code with setChecked emits no clicked signal
    // and would leave the index and OK as they were.
    connect(option, &QRadioButton::clicked, this, [this, index] {
      FCurrentIndex = index;
      btOK->setEnabled(true);
    });
    FOptions.push_back(option);
  }
  setMinimumSize(170, 100);
  resize(291, 62);
  // Qt holds back the resize event of a hidden window, so the first layout is made by hand.
  LayOutOptions();
}

void TRadioForm::LayOutOptions() {
  int top = 0;
  for (QRadioButton* option : FOptions) {
    top += option == FOptions.front() ? kRadioMargin : kRadioGap;
    const int height = option->sizeHint().height();
    option->setGeometry(kRadioMargin, top, std::max(0, width() - 2 * kRadioMargin), height);
    top += height;
  }
  Panel1->setGeometry(0, height() - kRadioPanelHeight, width(), kRadioPanelHeight);
  Panel1Resize();
}

void TRadioForm::Panel1Resize() {
  const int half = Panel1->width() / 2;
  const int top = (kRadioPanelHeight - kRadioButtonHeight) / 2;
  // The two buttons stand 4 pixels apart around the middle: at a width of 300, OK starts at 73 and
  // Cancel at 152.
  btOK->setGeometry(half - kRadioButtonWidth - 2, top, kRadioButtonWidth, kRadioButtonHeight);
  btCancel->setGeometry(half + 2, top, kRadioButtonWidth, kRadioButtonHeight);
}

void TRadioForm::FormShow() {
  btOK->setEnabled(FCurrentIndex != -1);
  int contentHeight = kRadioPanelHeight;
  int contentWidth = 0;
  for (QRadioButton* option : FOptions) {
    // Uses the same margins as LayOutOptions, so both must change together. Two options 20 high
    // give 43 + 8 + 20 + 4 + 20 = 95.
    contentHeight += option->sizeHint().height() + (option == FOptions.front() ? kRadioMargin : kRadioGap);
    contentWidth = std::max(contentWidth, option->fontMetrics().horizontalAdvance(option->text()) + kRadioCaptionExtra);
  }
  // The limits of an earlier show or of the constructor would clamp the new size, so they are
  // lifted first.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(contentWidth, contentHeight);
  setMinimumWidth(contentWidth);
  setFixedHeight(contentHeight);
}

void TRadioForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TRadioForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOutOptions();
}

int32_t ChooseOption(const QStringList& options, const QString& caption, QWidget* parent) {
  TRadioForm form(options, parent);
  form.setWindowTitle(caption);
  // An option picked before Cancel does not count: the index is read only after acceptance.
  return DialogPresenter().ExecuteDialog(form) ? form.CurrentIndex() : -1;
}
