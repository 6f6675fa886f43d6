#include "coregui/uibase/edit_form_dbl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "core/objects/exception.h"
#include "core/routines/string_routines.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/text_format.h"

namespace {

constexpr int kRowGap = 6;

// Moves an edit's left edge, keeping its right edge.
void SetLeftKeepingRight(QLineEdit* edit, int left) {
  QRect g = edit->geometry();
  g.setLeft(left);
  edit->setGeometry(g);
}

}  // namespace

TEditFormDbl::TEditFormDbl(QWidget* parent)
    : TEditForm(parent),
      Label1(new QLabel(QStringLiteral("Label1"), this)),
      Label2(new QLabel(QStringLiteral("Label2"), this)),
      Edit2(new QLineEdit(this)) {
  btSelect->hide();
  setTabOrder(Edit, Edit2);
  PlaceRows();
  resize(width(), BelowValues() + kPanelHeight);
  Realign();
  StretchEdits();
  UpdateSelectButton();
}

int TEditFormDbl::BelowValues() const { return Edit2->geometry().bottom() + 1 + kMargin; }

void TEditFormDbl::PlaceRows() {
  const int rowHeight = Edit->height();
  Edit->move(Edit->x(), kMargin);
  Edit2->setGeometry(Edit->x(), kMargin + rowHeight + kRowGap, Edit->width(), rowHeight);
  for (QLabel* label : {Label1, Label2}) label->adjustSize();
  Label1->move(kMargin, Edit->y() + (rowHeight - Label1->height()) / 2);
  Label2->move(kMargin, Edit2->y() + (rowHeight - Label2->height()) / 2);
}

QString TEditFormDbl::GetLabelText(int Index) const {
  if (Index == 0) return Label1->text();
  if (Index == 1) return Label2->text();
  return {};
}

void TEditFormDbl::SetLabelText(int Index, const QString& Text) {
  if (Index != 0 && Index != 1) return;
  QLabel* label = Index == 0 ? Label1 : Label2;
  label->setText(Text);
  label->adjustSize();
  const int x = Label1->x() + std::max(Label1->width(), Label2->width()) + 5;
  SetLeftKeepingRight(Edit, x);
  SetLeftKeepingRight(Edit2, x);
}

void TEditFormDbl::UpdateSelectButton() {
  const int b = std::max(Label1->geometry().right(), Label2->geometry().right()) + 1 + 8;
  for (QLineEdit* edit : {Edit, Edit2})
    if (edit->x() < b) SetLeftKeepingRight(edit, b);
}

void TEditFormDbl::resizeEvent(QResizeEvent* event) {
  TEditForm::resizeEvent(event);
  StretchEdits();
}

void TEditFormDbl::StretchEdits() {
  // The select button stays hidden, so both edits reach to the margin.
  for (QLineEdit* edit : {Edit, Edit2}) edit->resize(std::max(0, width() - kMargin - edit->x()), edit->height());
}

bool TEditFormDbl::CheckSecondValue(QString& message) {
  const QString text = Edit2->text();
  const bool ranged = Min2 != Max2;
  try {
    if (ValidateType2 == vtInteger) {
      const QString lower = QString::number(qint64(std::ceil(Min2))), upper = QString::number(qint64(std::floor(Max2)));
      message = EnterAWholeNumber();
      if (ranged) message += QStringLiteral(" [") + lower + QStringLiteral("..") + upper + u']';
      const int32_t value = EvaluateToInt(text);
      if (ranged && (value < Min2 || value > Max2)) {
        message = FormatText(AllowedRange(), {lower, upper});
        return true;
      }
    } else if (ValidateType2 == vtFloat) {
      message = EnterANumber();
      if (ranged)
        message += QStringLiteral(" [") + GeneralFloatText(Min2) + QStringLiteral("..") + GeneralFloatText(Max2) + u']';
      const double value = EvaluateToFloat(text);
      if (ranged && !(value >= Min2 && value <= Max2)) {
        message = FormatText(AllowedRange(), {GeneralFloatText(Min2), GeneralFloatText(Max2)});
        return true;
      }
    }
  } catch (const Exception& e) {
    const QString where = FormatText(InvalidValue(), {ExpressionErrorText(text, e)});
    message = ConcatWithSeparatorW(ConcatWithSeparatorW(where, e.Message(), QStringLiteral(" ")), message,
                                   QStringLiteral(" "));
    return true;
  }
  return false;
}

void TEditFormDbl::btOKClick() {
  if (!CheckInput()) return;  // the first value's message was shown
  QString message;
  bool invalid = CheckSecondValue(message);
  if (!invalid && OnValidate2) {
    // The type's hint only explains a refusal; the handler starts from an empty message, so a
    // valid value with a type check is not refused by its own hint.
    message.clear();
    QString text = Edit2->text();
    OnValidate2(message, text);
    invalid = !message.isEmpty();
    if (!invalid) Edit2->setText(text);
  }
  if (!invalid && OnValidateAll) {
    message = OnValidateAll(this);
    invalid = !message.isEmpty();
  }
  if (invalid) {
    MessageDlgText(message, TMessageKind::Error, Buttons({mbOK}));
    return;
  }
  accept();
}

TEditFormDblChk::TEditFormDblChk(QWidget* parent)
    : TEditFormDbl(parent), CheckBox(new QCheckBox(QStringLiteral("CheckBox"), this)) {
  CheckBox->adjustSize();
  CheckBox->move(kMargin, BelowValues() - kMargin + kRowGap);
  resize(width(), CheckBox->geometry().bottom() + 1 + kMargin + kPanelHeight);
  Realign();
}
