#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's tool actions for the block dialogs: each opens its dialog for the current
// instrument without waiting, or closes the open one. Nothing happens unless the dialog's
// configuration key is on. A dialog frees itself when closed; the pointer then turns null and
// the main window unchecks the action (it listens to the dialog's destroyed signal).

#include <QPointer>

class IInstrument;
class QWidget;
class TRPMForm;
class TDutyCycleForm;
class TCrankShaftAngleForm;

// Whether a dialog is open afterwards.
bool ToggleRPMDialog(QPointer<TRPMForm>& dialog, IInstrument* instrument, QWidget* owner);
bool ToggleDutyCycleDialog(QPointer<TDutyCycleForm>& dialog, IInstrument* instrument, QWidget* owner);
bool ToggleCrankShaftAngleDialog(QPointer<TCrankShaftAngleForm>& dialog, IInstrument* instrument, QWidget* owner);
