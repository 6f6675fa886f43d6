/*
 * Connects two main window actions to their commands and keeps at most one instrument manager
 * window per form. A holder attached to the form remembers the open dialog between calls. Showing
 * the dialog turns the device opener off, and the dialog's finished signal turns it on again and
 * clears the holder.
 */
#include "main/instruments_commands.h"

#include "coregui/resources/language_select.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/usage_trace.h"
#include "instrumentmanager/devices/device_opener_notify.h"
#include "instrumentmanager/dialogs/instruments_dialog.h"
#include "main/form_part.h"
#include "main/main_form.h"
#include "signals/devices/device_list.h"

#include <QPointer>

namespace {

class TInstrumentsDialogHolder : public QObject {
 public:
  explicit TInstrumentsDialogHolder(QObject* owner) : QObject(owner) {}
  // A QPointer turns null by itself if the dialog is destroyed without finishing, for example
  // along with its parent.
  QPointer<TInstrumentsDialog> dialog;
};

TInstrumentsDialogHolder& Holder(TLMSMainForm& form) { return FormPart<TInstrumentsDialogHolder>(form); }

void SetDeviceOpenerEnabled(TLMSMainForm& form, bool enabled) {
  if (TDeviceOpenerNotify* opener = form.DeviceOpenerNotify()) opener->SetEnabled(enabled);
}

}  // namespace

void ShowInstrumentsDialog(TLMSMainForm& form) {
  TInstrumentsDialogHolder& holder = Holder(form);
  if (holder.dialog) {
    holder.dialog->raise();
    holder.dialog->activateWindow();
    return;
  }
  SetDeviceOpenerEnabled(form, false);
  auto* dialog = new TInstrumentsDialog(&form, false);
  holder.dialog = dialog;
  // The dialog is still emitting its signal here, so deletion waits for the event loop. Clearing
  // the pointer at once lets a new request in the meantime build a new dialog instead of raising
  // the closed one.
  QObject::connect(dialog, &QDialog::finished, &form, [&form, &holder, dialog] {
    SetDeviceOpenerEnabled(form, true);
    dialog->deleteLater();
    holder.dialog = nullptr;
  });
  dialog->show();
}

TInstrumentsDialog* InstrumentsDialog(TLMSMainForm& form) { return Holder(form).dialog; }

void SelectLanguage() {
  const uint16_t language = SelectUILanguage(true);
  TUsageStatistics::TraceAction(QStringLiteral("MainMenu.Tools.SelectLanguage"), language);
}

void InstallInstrumentsCommands(TLMSMainForm& form) {
  // An action the form does not have is skipped, and the other one is still connected.
  if (TKXAction* instruments = form.FindAction(QStringLiteral("FAcInstruments")))
    QObject::connect(instruments, &QAction::triggered, &form, [&form] { ShowInstrumentsDialog(form); });
  if (TKXAction* language = form.FindAction(QStringLiteral("FAcSelectLanguage")))
    QObject::connect(language, &QAction::triggered, &form, [] { SelectLanguage(); });
}
