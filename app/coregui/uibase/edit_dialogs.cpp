/*
 * Each dialog fills a TEditForm, runs it through the dialog presenter and copies the result out
 * only after acceptance. The integer and password variants are thin layers over the two functions
 * that build the form.
 */
#include "coregui/uibase/edit_dialogs.h"

#include <QLineEdit>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form.h"
#include "coregui/uibase/password_char.h"
#include "objectmodel/values/expression_front_ends.h"

bool EditIntDialogText(const QString& caption, int64_t min, int64_t max, int64_t& value, QString& text,
                       QWidget* owner) {
  TEditForm form(owner);
  form.setWindowTitle(caption);
  form.FValidateType = vtInteger;
  form.FMin = double(min);
  form.FMax = double(max);
  // A text passed in wins over value, so an expression can be shown again as it was typed.
  form.Edit->setText(text.isEmpty() ? QString::number(value) : text);
  if (!DialogPresenter().ExecuteDialog(form)) return false;
  text = form.Edit->text();
  // The field may hold an expression, so it is evaluated, not just parsed as digits; the form's OK
  // check has already evaluated the same text.
  value = EvaluateToInt64(text);
  return true;
}

bool EditIntDialog(const QString& caption, int64_t min, int64_t max, int64_t& value, QWidget* owner) {
  // Empty, so the form starts with the number in value.
  QString text;
  return EditIntDialogText(caption, min, max, value, text, owner);
}

bool EditTextDialog(const QString& caption, QString& text, QWidget* owner, std::function<QString(QString&)> onValidate,
                    std::function<bool(QString&)> onSelect, bool password) {
  TEditForm form(owner);
  form.setWindowTitle(caption);
  form.Edit->setText(text);
  if (password) SetPasswordChar(form.Edit);
  form.OnValidate = std::move(onValidate);
  form.OnSelect = std::move(onSelect);
  if (!DialogPresenter().ExecuteDialog(form)) return false;
  text = form.Edit->text();
  return true;
}

bool InputPasswordDialog(QString& password, QWidget* owner) {
  // Cleared before asking, so a cancelled dialog leaves an empty password and the field never
  // starts with the old one.
  password.clear();
  return EditTextDialog(UIString(KXID_PASSWORD), password, owner, {}, {}, true);
}

bool InputPasswordDialogA(QByteArray& password, QWidget* owner) {
  password.clear();
  QString text;
  if (!InputPasswordDialog(text, owner)) return false;
  password = text.toUtf8();
  return true;
}
