/*
 * Opens or closes one tool dialog per call through a shared template; the three public functions
 * differ only in the dialog type and the configuration key they pass.
 */
#include "processing/dialogs/tool_dialog_toggles.h"

#include "processing/dialogs/crankshaft_angle_form.h"
#include "processing/dialogs/duty_cycle_form.h"
#include "processing/dialogs/rpm_form.h"

#include "core/resources/app_config.h"

namespace {

template <class TForm>
bool Toggle(QPointer<TForm>& dialog, bool allowed, IInstrument* instrument, QWidget* owner) {
  // A key that is off neither opens nor closes anything; the result just reports the present
  // state.
  if (!allowed) return bool(dialog);
  if (dialog) {
    dialog->close();
    // Not read from the pointer, because Qt defers the deletion and the pointer may still be set
    // here.
    return false;
  }
  dialog = new TForm(instrument, owner);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  return true;
}

}  // namespace

bool ToggleRPMDialog(QPointer<TRPMForm>& dialog, IInstrument* instrument, QWidget* owner) {
  return Toggle(dialog, AppConfigGeneralRPMDialog(), instrument, owner);
}

bool ToggleDutyCycleDialog(QPointer<TDutyCycleForm>& dialog, IInstrument* instrument, QWidget* owner) {
  return Toggle(dialog, AppConfigGeneralDutyCycleDialog(), instrument, owner);
}

bool ToggleCrankShaftAngleDialog(QPointer<TCrankShaftAngleForm>& dialog, IInstrument* instrument, QWidget* owner) {
  return Toggle(dialog, AppConfigGeneralCrankshaftAngleDialog(), instrument, owner);
}
