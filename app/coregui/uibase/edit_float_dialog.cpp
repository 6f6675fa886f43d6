/*
 * Asks for a floating-point number by setting up a TEditForm with limits and decimals, then
 * evaluates the accepted text. Text and value change only after acceptance.
 */
#include "coregui/uibase/edit_float_dialog.h"

#include <QLineEdit>

#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form.h"
#include "objectmodel/values/expression_front_ends.h"

bool EditFloatDialogText(const QString& caption, double min, double max, double& value, QString& text, QWidget* owner,
                         int32_t decimalCount) {
  TEditForm form(owner);
  form.setWindowTitle(caption);
  form.FValidateType = vtFloat;
  form.FMin = min;
  form.FMax = max;
  form.FDecimalCount = decimalCount;
  // An existing text is shown unchanged; decimalCount shapes the initial text only when it is
  // built from value.
  form.Edit->setText(text.isEmpty() ? FloatEditText(value, decimalCount) : text);
  if (!DialogPresenter().ExecuteDialog(form)) return false;
  text = form.Edit->text();
  value = EvaluateToFloat(text);
  return true;
}

bool EditFloatDialog(const QString& caption, double min, double max, double& value, QWidget* owner,
                     int32_t decimalCount) {
  // Starts empty so that value is shown, and the typed text is discarded afterwards.
  QString text;
  return EditFloatDialogText(caption, min, max, value, text, owner, decimalCount);
}
