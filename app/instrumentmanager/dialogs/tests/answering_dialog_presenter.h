#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A dialog presenter for the windows' tests: each modal dialog is handed to the test's script,
// which answers it by pressing its buttons; messages are recorded and get their default answer.

#include "coregui/uibase/dialog_presenter.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class TAnsweringDialogPresenter : public TDialogPresenter {
 public:
  std::function<void(QDialog& dialog)> Script;
  QStringList Messages;
  // Ticks the box that asks to remember the answer, where a message has one.
  bool RememberAnswers = false;

  int32_t ShowMessage(TMessageRequest& request) override {
    Messages << request.Text;
    request.Checked = request.WithCheckBox && RememberAnswers;
    return DefaultMessageResult(request.Buttons);
  }
  bool ExecuteDialog(QDialog& dialog) override {
    dialog.setResult(QDialog::Rejected);
    if (Script) Script(dialog);
    return dialog.result() == QDialog::Accepted;
  }
};

// Installs a fresh answering presenter for the life of the object.
class TAnsweringPresenterScope {
 public:
  TAnsweringPresenterScope() { SetDialogPresenter(FPresenter); }
  ~TAnsweringPresenterScope() { SetDialogPresenter(nullptr); }
  TAnsweringPresenterScope(const TAnsweringPresenterScope&) = delete;
  TAnsweringPresenterScope& operator=(const TAnsweringPresenterScope&) = delete;
  TAnsweringDialogPresenter* operator->() const { return FPresenter.get(); }

 private:
  std::shared_ptr<TAnsweringDialogPresenter> FPresenter = std::make_shared<TAnsweringDialogPresenter>();
};
