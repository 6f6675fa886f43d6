#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A dialog presenter for the meter tests: each modal dialog goes to the script, which fills it
// in and answers; messages are recorded.

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

#include "coregui/uibase/dialog_presenter.h"

class TScriptedDialogPresenter : public TDialogPresenter {
 public:
  std::function<bool(QDialog& dialog)> Script;
  QStringList Messages;

  int32_t ShowMessage(TMessageRequest& request) override {
    Messages << request.Text;
    return DefaultMessageResult(request.Buttons);
  }
  bool ExecuteDialog(QDialog& dialog) override { return Script ? Script(dialog) : false; }

  // Installs a fresh presenter for one test; the previous one is dropped.
  static std::shared_ptr<TScriptedDialogPresenter> Install() {
    auto presenter = std::make_shared<TScriptedDialogPresenter>();
    SetDialogPresenter(presenter);
    return presenter;
  }
};
