#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A dialog presenter for tests, installed for one scope: each modal dialog goes to OnDialog, which
// answers it as a user would; messages are recorded, shown to OnMessage, and get their default
// answer.

#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <memory>

class TScriptedDialogPresenter : public TDialogPresenter {
 public:
  std::function<bool(QDialog& dialog)> OnDialog;
  std::function<void(const TMessageRequest& request)> OnMessage;
  QStringList Messages;
  int Dialogs = 0;

  int32_t ShowMessage(TMessageRequest& request) override {
    Messages << request.Text;
    if (OnMessage) OnMessage(request);
    request.Checked = false;
    return DefaultMessageResult(request.Buttons);
  }
  bool ExecuteDialog(QDialog& dialog) override {
    ++Dialogs;
    return OnDialog ? OnDialog(dialog) : false;
  }
};

class TScopedDialogPresenter {
 public:
  TScopedDialogPresenter() { SetDialogPresenter(FPresenter); }
  ~TScopedDialogPresenter() { SetDialogPresenter(nullptr); }
  TScopedDialogPresenter(const TScopedDialogPresenter&) = delete;
  TScopedDialogPresenter& operator=(const TScopedDialogPresenter&) = delete;
  TScriptedDialogPresenter* operator->() const { return FPresenter.get(); }

 private:
  std::shared_ptr<TScriptedDialogPresenter> FPresenter = std::make_shared<TScriptedDialogPresenter>();
};

// Types text into the edit form and presses OK, or Cancel when pressOK is false; a refused entry
// keeps the form open and is then cancelled. True when the form was accepted.
inline bool AnswerEditForm(QDialog& dialog, const QString& text, bool pressOK = true) {
  auto& form = dynamic_cast<TEditForm&>(dialog);
  form.Edit->setText(text);
  (pressOK ? form.btOK : form.btCancel)->click();
  if (form.result() != QDialog::Accepted) form.reject();
  return form.result() == QDialog::Accepted;
}
