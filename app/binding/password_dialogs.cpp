/*
 * Asks for a password in a modal form and returns the typed text through an out parameter.
 * RegisterPasswordDialogs plugs both functions into the password manager's events; until it has
 * run, the manager can answer only from its cache.
 */
#include "binding/password_dialogs.h"

#include "binding/password_manager.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form.h"
#include "coregui/uibase/new_password_form.h"
#include "coregui/uibase/password_char.h"
#include "objectmodel/values/text_format.h"

#include <QLabel>
#include <QLineEdit>

namespace {

QString PasswordCaption(const QString& caption) {
  return caption.isEmpty() ? UIString(KXID_PASSWORD) : FormatText(UIString(KXID_PASSWORD_FOR), {caption});
}
}  // namespace

bool TPasswordProviderDialog::TryGetPassword(const QString&, const QString& caption, QString& password) {
  // Cleared first, so a cancelled dialog leaves an empty password and not the caller's old text.
  password.clear();
  TEditForm form;
  SetPasswordChar(form.Edit);
  form.setWindowTitle(PasswordCaption(caption));
  const bool ok = DialogPresenter().ExecuteDialog(form);
  if (ok) password = form.Edit->text();
  return ok;
}

bool TPasswordProviderDialog::TryGetNewPassword(const QString& caption, QString& password) {
  password.clear();
  TNewPasswordForm form;
  const QString label = UIString(KXID_PASSWORD_1003AB) + u':';
  form.Label1->setText(label);
  form.Label2->setText(label);
  SetPasswordChar(form.Edit1);
  SetPasswordChar(form.Edit2);
  form.setWindowTitle(PasswordCaption(caption));
  // Gives the message when the fields differ and an empty string when they match; two empty fields
  // match too. The captured form outlives the dialog run below.
  form.OnValidateAllFields = [&form] {
    return form.Edit1->text() == form.Edit2->text() ? QString() : UIString(KXID_THE_PASSWORDS_DIFFER);
  };
  const bool ok = DialogPresenter().ExecuteDialog(form);
  if (ok) password = form.Edit1->text();
  return ok;
}

void RegisterPasswordDialogs() {
  TPasswordManager& manager = GetPasswordManager();
  manager.OnPasswordRequired = &TPasswordProviderDialog::TryGetPassword;
  manager.OnNewPasswordRequired = &TPasswordProviderDialog::TryGetNewPassword;
}
