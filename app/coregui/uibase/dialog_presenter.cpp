/*
 * Routes messages and modal dialogs to one shared presenter, falling back to a logging one while
 * none is installed. Both presenters here answer messages at once with a default button, yet still
 * run dialogs modally.
 */
#include "coregui/uibase/dialog_presenter.h"

#include "core/platform/message_queue.h"

#include <QDebug>
#include <QDialog>

namespace {

class TLogPresenter : public TDialogPresenter {
 public:
  int32_t ShowMessage(TMessageRequest& request) override {
    qWarning().noquote() << request.Text;
    // Cleared so that a default answer is not taken for one the user asked to remember.
    request.Checked = false;
    return DefaultMessageResult(request.Buttons);
  }
  bool ExecuteDialog(QDialog& dialog) override { return RunModalWindow(dialog) == QDialog::Accepted; }
};

class TNoticePresenter : public TLogPresenter {
 public:
  explicit TNoticePresenter(TMessagePresenter notice) : FNotice(std::move(notice)) {}
  int32_t ShowMessage(TMessageRequest& request) override {
    FNotice(request.Kind, request.Text);
    request.Checked = false;
    return DefaultMessageResult(request.Buttons);
  }

 private:
  TMessagePresenter FNotice;
};

std::shared_ptr<TDialogPresenter>& Installed() {
  static std::shared_ptr<TDialogPresenter> presenter;
  return presenter;
}

}  // namespace

int RunModalWindow(QDialog& dialog) {
  // Must live until exec returns, as its lifetime marks the modal window as open.
  const TModalWindowScope open;
  return dialog.exec();
}

int32_t ButtonResult(TMsgDlgBtn button) {
  // Indexed by TMsgDlgBtn, so the order must follow that enum; mbHelp maps to mrNone.
  static constexpr int32_t results[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                        mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone,  mrClose};
  return results[button];
}

int32_t DefaultMessageResult(TMsgDlgButtons buttons) {
  if (HasButton(buttons, mbOK)) return mrOk;
  if (HasButton(buttons, mbYes)) return mrYes;
  // Takes the first button in enum order: mbNo with mbCancel gives mrNo, 7.
  for (int b = mbYes; b <= mbClose; ++b)
    if (HasButton(buttons, TMsgDlgBtn(b)) && b != mbHelp) return ButtonResult(TMsgDlgBtn(b));
  return mrNone;
}

void SetDialogPresenter(std::shared_ptr<TDialogPresenter> presenter) { Installed() = std::move(presenter); }

// The reference is good only until another presenter is installed, which may destroy this one.
TDialogPresenter& DialogPresenter() {
  static TLogPresenter log;
  return Installed() ? *Installed() : log;
}

void SetMessagePresenter(TMessagePresenter presenter) {
  SetDialogPresenter(presenter ? std::make_shared<TNoticePresenter>(std::move(presenter)) : nullptr);
}
