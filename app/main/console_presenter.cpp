/*
 * Answers messages and dialogs without a user and records whether the run failed. ShowMessage
 * picks an answer from the offered buttons, prints the message and, for an error, sets the
 * process-wide flag that ConsoleRunFailed reports. The flag stays set until it is reset
 * explicitly.
 */
#include "main/console_presenter.h"

#include "coregui/uibase/message_dialogs.h"
#include "services/app_settings.h"

#include <cstdio>

namespace {

bool runFailed = false;

const char* KindLabel(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::Error: return "";
    case TMessageKind::Warning: return "warning: ";
    case TMessageKind::Confirmation: return "question: ";
    default: return "note: ";
  }
}

const char* AnswerLabel(int32_t answer) {
  switch (answer) {
    case mrNo: return "No";
    case mrCancel: return "Cancel";
    default: return "OK";
  }
}

// The order matters: with Yes, No and Cancel offered the result is No, and OK comes back even if
// that button was not offered.
int32_t Answer(TMsgDlgButtons buttons) {
  if (HasButton(buttons, mbNo)) return mrNo;
  if (HasButton(buttons, mbCancel)) return mrCancel;
  return mrOk;
}

}  // namespace

QString ConsoleMessageLine(TMessageKind kind, const QString& text) {
  return QStringLiteral("lumetra: ") + QLatin1String(KindLabel(kind)) + text;
}

int32_t TConsolePresenter::ShowMessage(TMessageRequest& request) {
  const int32_t answer = Answer(request.Buttons);
  // A script's reader learns what was decided in the user's place.
  const bool choice = HasButton(request.Buttons, mbNo) || HasButton(request.Buttons, mbCancel);
  std::fprintf(stderr, "%s%s%s\n", qPrintable(ConsoleMessageLine(request.Kind, request.Text)),
               choice ? "\nAnswered without a user: " : "", choice ? AnswerLabel(answer) : "");
  // Flushing keeps the message in order with output that follows from elsewhere.
  std::fflush(stderr);
  if (request.Kind == TMessageKind::Error) MarkConsoleRunFailed();
  request.Checked = false;
  return answer;
}

bool TConsolePresenter::ExecuteDialog(QDialog& /*dialog*/) { return false; }

bool ConsoleRunFailed() { return runFailed; }
void MarkConsoleRunFailed() { runFailed = true; }
void ResetConsoleRunFailed() { runFailed = false; }

void ShowStartupError(const QString& text) {
  // Setting the flag again in ShowMessage changes nothing.
  if (IsConsoleMode()) MarkConsoleRunFailed();
  MessageDlgText(text, TMessageKind::Error, Buttons({mbOK}));
}
