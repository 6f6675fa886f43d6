#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog presenter of console runs: nothing waits for a user. Messages go to the standard
// error stream; a question takes No or Cancel when offered, else OK, and says so beneath its text
// (remembered answers are applied before a message reaches the presenter): asked whether to
// overwrite, a console run keeps what exists. Dialogs are cancelled. An error message marks
// the run as failed, so the program exits with 1.

#include "coregui/uibase/dialog_presenter.h"

// A message as a line of the standard error stream, in the form of GNU programs: "lumetra: TEXT"
// for an error, "lumetra: warning: TEXT", "lumetra: question: TEXT" and "lumetra: note: TEXT"
// for the other kinds.
QString ConsoleMessageLine(TMessageKind kind, const QString& text);

class TConsolePresenter : public TDialogPresenter {
 public:
  int32_t ShowMessage(TMessageRequest& request) override;
  bool ExecuteDialog(QDialog& dialog) override;
};

// Whether something failed in this run (an error was shown or the start-up raised).
bool ConsoleRunFailed();
void MarkConsoleRunFailed();
void ResetConsoleRunFailed();

// An error of the start-up's work (a missing or unloadable file named on the command line): shown
// as an error message, and in a console run it makes the run fail whatever presenter is installed.
void ShowStartupError(const QString& text);
