/*
 * Ties three checkable actions to three modeless windows. Each action's handler passes its window
 * pointer to a toggle function, then sets the check mark from whether the window exists. The
 * pointers live in a child of the main window, so they last as long as the handlers that refer to
 * them.
 */
#include "main/measurement_tool_windows.h"

#include "coregui/resources/small_controls.h"
#include "graph/event_guard.h"
#include "main/main_form.h"
#include "main/quick_functions.h"
#include "processing/dialogs/crankshaft_angle_form.h"
#include "processing/dialogs/duty_cycle_form.h"
#include "processing/dialogs/rpm_form.h"
#include "processing/dialogs/tool_dialog_toggles.h"
#include "signals/settings/instrument_interfaces.h"

#include <QPointer>

namespace {

// The open windows of one main window.
class TMeasurementToolWindows : public QObject {
 public:
  using QObject::QObject;
  QPointer<TCrankShaftAngleForm> crankShaftAngle;
  QPointer<TDutyCycleForm> dutyCycle;
  QPointer<TRPMForm> rpm;
};

// Keeps a reference to the caller's pointer, which therefore must not be a local variable. A
// missing action is skipped.
template <class TForm>
void Connect(TLMSMainForm& form, const char* actionName, QPointer<TForm>& window,
             bool (*toggle)(QPointer<TForm>&, IInstrument*, QWidget*)) {
  TKXAction* action = form.FindAction(QString::fromLatin1(actionName));
  if (!action) return;
  action->setCheckable(true);
  QObject::connect(action, &QAction::triggered, &form, [&form, action, &window, toggle] {
    ReportExceptions([&] {
      const ComPtr<IInstrument> instrument = ActiveInstrument(form);
      // Without an instrument only an open window can be closed.
      const bool wasOpen = bool(window);
      if (instrument || wasOpen) toggle(window, instrument.get(), nullptr);
      // Connected just after opening, so repeated clicks don't pile up handlers on one window.
      if (window && !wasOpen)
        QObject::connect(window, &QObject::destroyed, action, [action] { action->setChecked(false); });
    });
    // Qt has already flipped the check mark by now; this corrects it when nothing opened.
    action->setChecked(bool(window));
  });
}

}  // namespace

void InstallMeasurementToolWindows(TLMSMainForm& form) {
  auto* windows = new TMeasurementToolWindows(&form);
  Connect(form, "FAcCrankShaftAngleSetup", windows->crankShaftAngle, &ToggleCrankShaftAngleDialog);
  Connect(form, "FAcDutyCycleSetup", windows->dutyCycle, &ToggleDutyCycleDialog);
  Connect(form, "FAcRPMSetup", windows->rpm, &ToggleRPMDialog);
}
