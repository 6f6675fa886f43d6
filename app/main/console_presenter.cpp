#include "main/console_presenter.h"

#include "coregui/uibase/message_dialogs.h"
#include "services/app_settings.h"

#include <cstdio>

namespace {

bool runFailed = false;

const char* KindLabel(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::Error: return "Error";
    case TMessageKind::Warning: return "Warning";
    case TMessageKind::Confirmation: return "Question";
    default: return "Information";
  }
}

}  // namespace

int32_t TConsolePresenter::ShowMessage(TMessageRequest& request) {
  std::fprintf(stderr, "%s: %s\n", KindLabel(request.Kind), qPrintable(request.Text));
  std::fflush(stderr);
  if (request.Kind == TMessageKind::Error) MarkConsoleRunFailed();
  request.Checked = false;
  if (HasButton(request.Buttons, mbNo)) return mrNo;
  if (HasButton(request.Buttons, mbCancel)) return mrCancel;
  return mrOk;
}

bool TConsolePresenter::ExecuteDialog(QDialog& /*dialog*/) { return false; }

bool ConsoleRunFailed() { return runFailed; }
void MarkConsoleRunFailed() { runFailed = true; }
void ResetConsoleRunFailed() { runFailed = false; }

void ShowStartupError(const QString& text) {
  if (IsConsoleMode()) MarkConsoleRunFailed();
  MessageDlgText(text, TMessageKind::Error, Buttons({mbOK}));
}
