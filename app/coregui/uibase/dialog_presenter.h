#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one path of every modal ask: messages and modal dialogs go to the installed presenter.
// The application installs the widget presenter, console runs and tests one that answers
// without waiting for a user.

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class QDialog;

enum class TMessageKind : uint8_t { Warning, Error, Information, Confirmation, Custom };

enum TMsgDlgBtn : uint8_t {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
using TMsgDlgButtons = uint16_t;
constexpr TMsgDlgButtons Buttons(std::initializer_list<TMsgDlgBtn> buttons) {
  TMsgDlgButtons set = 0;
  for (TMsgDlgBtn b : buttons) set |= TMsgDlgButtons(1u << b);
  return set;
}
constexpr bool HasButton(TMsgDlgButtons set, TMsgDlgBtn b) { return set & (1u << b); }

// The modal results of the buttons; the numbers are stored as remembered answers.
constexpr int32_t mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
                  mrClose = 8, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;
// The result of a button; mbHelp has none (it opens help and does not close the dialog).
int32_t ButtonResult(TMsgDlgBtn button);

struct TMessageRequest {
  QString Text;
  TMessageKind Kind = TMessageKind::Warning;
  TMsgDlgButtons Buttons = 0;
  int32_t HelpCtx = 0;
  QPoint Position{-1, -1};    // a negative coordinate keeps the dialog centred
  bool WithCheckBox = false;  // the box that asks to remember the answer
  bool Checked = false;       // in and out
};

// The answer of a presenter that cannot ask: OK when offered, else Yes, else the first button.
int32_t DefaultMessageResult(TMsgDlgButtons buttons);

class TDialogPresenter {
 public:
  virtual ~TDialogPresenter() = default;
  // The result of the button pressed; sets request.Checked when a check box was shown.
  virtual int32_t ShowMessage(TMessageRequest& request) = 0;
  // Runs a modal dialog; true when it was accepted.
  virtual bool ExecuteDialog(QDialog& dialog) = 0;
};

// Runs the dialog's own loop as the program's modal window (BeginModalWindow): hand-overs, loads
// and boxes wait until it closes. Gives the dialog's result.
int RunModalWindow(QDialog& dialog);

// None logs messages and answers them with DefaultMessageResult; dialogs still run modally.
void SetDialogPresenter(std::shared_ptr<TDialogPresenter> presenter);
TDialogPresenter& DialogPresenter();

// A presenter that only records notices: messages go to the function and get their default
// answer; dialogs run modally. An empty function restores no presenter.
using TMessagePresenter = std::function<void(TMessageKind kind, const QString& text)>;
void SetMessagePresenter(TMessagePresenter presenter);
