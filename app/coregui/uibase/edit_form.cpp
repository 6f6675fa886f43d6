/*
 * A one-line input form that closes as accepted only when its text passes the checks. OK evaluates
 * the text against the type and limits, then asks the optional OnValidate; the select button lets
 * OnSelect supply a text and can accept the form directly. Refusals are shown as error messages
 * and leave the form open. The callbacks and limits are plain members set after construction, so
 * the layout that depends on OnSelect is settled when the form is shown.
 */
#include "coregui/uibase/edit_form.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>

#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_format.h"
#include "objectmodel/values/text_format.h"

namespace {
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kSelectWidth = 25;

QString WithSeparator(QString text) { return text.replace(u'.', DecimalSeparator()); }

void ShowError(const QString& text) { MessageDlgText(text, TMessageKind::Error, Buttons({mbOK})); }

}  // namespace

// The English texts stand in where the table has none, so a refusal never reads as success.
QString EnterAWholeNumber() {
  return TextOrDefault(KXID_ENTER_A_WHOLE_NUMBER, QStringLiteral("Enter a whole number."));
}
QString EnterANumber() { return TextOrDefault(KXID_ENTER_A_NUMBER, QStringLiteral("Enter a number.")); }
// A replacement text needs both places, filled with the lower and then the upper limit.
QString AllowedRange() { return TextOrDefault(KXID_ALLOWED_RANGE, QStringLiteral("Allowed range: %s to %s.")); }
QString InvalidValue() { return TextOrDefault(KXID_INVALID_VALUE, QStringLiteral("Invalid value \"%s\".")); }

QString GeneralFloatText(double value) { return WithSeparator(QString::number(value, 'g', 15)); }

QString FloatEditText(double value, int32_t decimalCount) {
  if (std::isnan(value)) return {};
  // A positive value too small for the decimals keeps its general form instead of being shown as
  // zero: with 2 decimals, 0.5 gives 0.50 but 0.004 stays 0.004. Zero and negative values take the
  // fixed form.
  if (decimalCount >= 0 && (value >= std::pow(10.0, -decimalCount) || value < 1e-18))
    return WithSeparator(QString::number(value, 'f', decimalCount));
  return GeneralFloatText(value);
}

TEditForm::TEditForm(QWidget* parent)
    : QDialog(parent),
      Edit(new QLineEdit(this)),
      btSelect(new QPushButton(QStringLiteral("..."), this)),
      Panel1(new QWidget(this)),
      FEditRightMargin(kMargin + kSelectWidth + kMargin / 2) {
  btOK = new QPushButton(UIString(KXID_OK), Panel1);
  btCancel = new QPushButton(UIString(KXID_CANCEL), Panel1);
  btOK->setDefault(true);
  connect(btOK, &QPushButton::clicked, this, [this] {
    // No exception may leave the click; an unexpected one is shown like a refusal.
    try {
      btOKClick();
    } catch (const std::exception& e) {
      ShowExceptionMessage(e);
    }
  });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btSelect, &QPushButton::clicked, this, [this] {
    try {
      btSelectClick();
    } catch (const std::exception& e) {
      ShowExceptionMessage(e);
    }
  });
  Edit->setGeometry(kMargin, kMargin, 0, Edit->sizeHint().height());
  resize(320, kMargin + Edit->height() + kMargin + kPanelHeight);
  // Called directly because a hidden widget gets its resize event only shortly before it is shown.
  Realign();
}

void TEditForm::UpdateSelectButton() {
  btSelect->setVisible(bool(OnSelect));
  // Without the button, the right margin equals the left one and the field fills the freed space.
  FEditRightMargin = OnSelect ? kMargin + kSelectWidth + kMargin / 2 : Edit->x();
  Realign();
}

void TEditForm::FormShow() {
  UpdateSelectButton();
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
  // A form narrower than its margins would otherwise give a negative width.
  Edit->resize(std::max(0, w - Edit->x() - FEditRightMargin), Edit->height());
  btSelect->setGeometry(w - kMargin - kSelectWidth, Edit->y(), kSelectWidth, Edit->height());
  Panel1->setGeometry(0, height() - kPanelHeight, w, kPanelHeight);
  Panel1Resize();
}

void TEditForm::Panel1Resize() {
  const int half = Panel1->width() / 2;
  const int top = (kPanelHeight - kButtonHeight) / 2;
  // The buttons sit on either side of the centre with 4 pixels between them; a width of 320 puts
  // OK at 83 and Cancel at 162.
  btOK->setGeometry(half - kButtonWidth - 2, top, kButtonWidth, kButtonHeight);
  btCancel->setGeometry(half + 2, top, kButtonWidth, kButtonHeight);
}

// Returns an empty text when the input is acceptable, otherwise the message to show. Equal limits
// switch the range check off, but the input must still evaluate.
QString TEditForm::RangeError(const QString& input) const {
  const bool ranged = FMin != FMax;
  QString error;
  try {
    if (FValidateType == vtInteger) {
      // Set before evaluating, because the catch below appends this hint when the evaluation
      // throws.
      error = EnterAWholeNumber();
      if (ranged) error += QStringLiteral(" [%1..%2]").arg(qint64(std::llround(FMin))).arg(qint64(std::llround(FMax)));
      const double value = double(EvaluateToInt64(input));
      // The message names the whole numbers inside the limits, so 0.5 to 9.5 reads as 1 to 9.
      if (ranged && (value < FMin || value > FMax))
        return FormatText(AllowedRange(),
                          {QString::number(qint64(std::ceil(FMin))), QString::number(qint64(std::floor(FMax)))});
    } else if (FValidateType == vtFloat) {
      error = EnterANumber();
      if (ranged) error += QStringLiteral(" [%1..%2]").arg(GeneralFloatText(FMin), GeneralFloatText(FMax));
      double lower = FMin;
      // The initial text is rounded to the decimals, so the lower limit is too: with 2 decimals a
      // minimum of 0.124 becomes 0.12, and a shown 0.12 is not refused. Whole minimums need no
      // rounding.
      if (FDecimalCount >= 0 && FMin != std::trunc(FMin)) {
        const double scale = std::pow(10.0, FDecimalCount);
        lower = std::nearbyint(FMin * scale) / scale;
      }
      const double value = EvaluateToFloat(input);
      if (ranged && (value < lower || value > FMax))
        return FormatText(AllowedRange(), {GeneralFloatText(FMin), GeneralFloatText(FMax)});
    }
  } catch (const Exception& e) {
    return FormatText(InvalidValue(), {ExpressionErrorText(input, e)}) + u' ' + e.Message() + u' ' + error;
  }
  return {};
}

bool TEditForm::CheckInput() {
  QString input = Edit->text();
  QString error = RangeError(input);
  // OnValidate runs only on input that passed the range check. It may rewrite the text, which
  // reaches the field only when it reports no error.
  if (error.isEmpty() && OnValidate) {
    error = OnValidate(input);
    if (error.isEmpty()) Edit->setText(input);
  }
  if (error.isEmpty()) return true;
  ShowError(error);
  return false;
}

void TEditForm::btOKClick() {
  if (CheckInput()) accept();
}

void TEditForm::btSelectClick() {
  if (!OnSelect) return;
  QString input = Edit->text();
  bool selected = OnSelect(input);
  // The text goes back into the field even when OnSelect returns false, so a choice can fill it in
  // without closing the form.
  Edit->setText(input);
  if (selected && OnValidate) {
    // An objection cancels the selection and keeps the form open with the chosen text in it.
    if (const QString error = OnValidate(input); !error.isEmpty()) {
      ShowError(error);
      selected = false;
    }
  }
  if (selected) accept();
}
