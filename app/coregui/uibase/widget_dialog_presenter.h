#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The presenter that shows messages and dialogs to the user as modal windows.

#include "coregui/uibase/dialog_presenter.h"

class QMessageBox;
class QWidget;

class TWidgetDialogPresenter : public TDialogPresenter {
 public:
  int32_t ShowMessage(TMessageRequest& request) override;
  bool ExecuteDialog(QDialog& dialog) override;
};

// The message window of a request, not yet shown; its buttons carry their modal result in the
// property "modalResult".
QMessageBox* CreateMessageForm(const TMessageRequest& request, QWidget* parent = nullptr);
// Gives each button named after a button kind ("Yes", "No", "OK", ...) the caption of its kind.
void LocalizeDialogButtons(QWidget* form);
