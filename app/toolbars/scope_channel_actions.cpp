/*
 * Actions that use the bound channel or instrument: disconnect its sinks, put a meter on it, open
 * its settings window or run its automatic setup. SetScopeHW decides on visibility or passes the
 * instrument on, ScopeHWNextChanged enables the channel actions from the Enabled setting, and
 * Execute does the work. The automatic setup action holds a TAutoSetup, whose change reports drive
 * the checked state.
 */
#include "toolbars/scope_channel_actions.h"

#include "binding/auto_setup.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "coregui/uibase/usage_trace.h"
#include "signals/active_signals.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"
#include "sinks/meters/sink_meter.h"

namespace ss = scope_setting;

namespace {

bool ChannelIsOn(const TFollowedSettings& next) {
  int64_t enabled = 0;
  // A channel whose Enabled setting cannot be read counts as off.
  return next.Read(ss::Enabled, enabled) && enabled != 0;
}

}  // namespace

void TCustomActionScopeChannelSource::SetScopeHW(IScopeHW* value) {
  TCustomActionScopeNext::SetScopeHW(value);
  // A bound object must be both a channel and a source; an instrument that is no channel hides the
  // action.
  setVisible(!value || (QueryAs<IChannel>(value) && QueryAs<ISource>(value)));
}

TActionScopeDisconnectAll::TActionScopeDisconnectAll(QObject* owner) : TCustomActionScopeChannelSource(owner) {
  setText(UIString(KXID_DISCONNECT_ALL_SINKS));
  SetImageIndex(7);
}

void TActionScopeDisconnectAll::ScopeHWNextChanged(TSettingMask) { setEnabled(ChannelIsOn(Next())); }

bool TActionScopeDisconnectAll::Execute() {
  if (const ComPtr<ISource> source = QueryAs<ISource>(ScopeHW())) {
    source->DisconnectSinks();
    Trace(QStringLiteral("DisconnectAll"));
  }
  return true;
}

TActionScopeCreateMeter::TActionScopeCreateMeter(QObject* owner) : TCustomActionScopeChannelSource(owner) {
  setText(UIString(KXID_METER_1001B3));
  SetImageIndex(368);
}

void TActionScopeCreateMeter::ScopeHWNextChanged(TSettingMask) {
  // Unlike disconnecting, this is also offered for a channel that is off, provided that Enabled
  // can be written.
  setEnabled(ChannelIsOn(Next()) || Next().CanWrite(ss::Enabled));
}

bool TActionScopeCreateMeter::Execute() {
  const ComPtr<ISource> source = QueryAs<ISource>(ScopeHW());
  if (!source) return true;
  // Both stand outside the try block so that the handler can see how far the work got. connected
  // is set only after ConnectSource has returned, so only a finished connection is undone.
  ComPtr<TSinkMeter> meter;
  bool connected = false;
  try {
    meter = ComPtr<TSinkMeter>(NewObject<TSinkMeter>(nullptr));
    meter->ConnectSource(source.get());
    connected = true;
    ActiveSignals().Add(meter.get());
  } catch (const std::exception& e) {
    // Nothing half-made stays behind: the meter lets go of the channel and goes.
    if (meter) {
      // An exception while taking the meter apart is dropped, so the user is told the first error,
      // which is the cause.
      try {
        if (connected) meter->DisconnectSource(source.get());
        meter->HideNotify();
      } catch (const std::exception&) {
      }
    }
    ShowExceptionMessage(e);
    return true;
  }
  Trace(QStringLiteral("CreateMeter"));
  return true;
}

TActionScopeShowSettingsWindow::TActionScopeShowSettingsWindow(QObject* owner) : TCustomActionScopeNext(owner) {
  setText(UIString(KXID_EDIT_10022F));
  SetImageIndex(129);
  setVisible(false);
}

void TActionScopeShowSettingsWindow::SetScopeHW(IScopeHW* value) {
  TCustomActionScopeNext::SetScopeHW(value);
  // Shown only for an object that is an IKXObject, so the action starts hidden and is decided anew
  // at each binding.
  setVisible(bool(QueryAs<IKXObject>(value)));
}

bool TActionScopeShowSettingsWindow::Execute() {
  if (isVisible() && ScopeHW()) ShowObjectEditForm(ScopeHW());
  return true;
}

TActionScopeAutoSetup::TActionScopeAutoSetup(QObject* owner)
    : TCustomActionScopeNext(owner), FAutoSetup(NewObject<TAutoSetup>(nullptr)) {
  setText(UIString(KXID_AUTOMATIC_SETUP));
  SetImageIndex(96);
  setShortcuts({QKeySequence(Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_Q)});
  // The lambda holds a plain pointer to this action, so the destructor has to clear it.
  FAutoSetup->OnChanged = [this](TAutoSetup* setup) { SetChecked(setup->Busy()); };
}

TActionScopeAutoSetup::~TActionScopeAutoSetup() {
  // Cleared before HideNotify, so that a change reported while the setup goes cannot call into an
  // action being destroyed.
  FAutoSetup->OnChanged = nullptr;
  FAutoSetup->HideNotify();
}

void TActionScopeAutoSetup::SetScopeHW(IScopeHW* value) {
  TCustomActionScopeNext::SetScopeHW(value);
  // For a channel, which is no IInstrument, the setup gets null and so lets go of an earlier
  // instrument.
  FAutoSetup->SetInstrument(QueryAs<IInstrument>(value).get());
}

bool TActionScopeAutoSetup::Execute() {
  const bool result = TCustomActionScopeNext::Execute();
  // Linux cannot ask whether Q is held: the shortcut that ran the action tells.
  const QKeySequence key = ShortCutInProgress();
  // No shortcut in progress means a click, which opens the window and leaves a running setup
  // alone.
  if (key.isEmpty()) {
    ShowObjectEditForm(static_cast<IKXObject*>(FAutoSetup.get()));
    return result;
  }
  // The toggle comes first, and the new state picks the branch: unchecked becomes checked and
  // starts, checked becomes unchecked and stops.
  SetChecked(!Checked());
  if (Checked()) {
    // Q alone gives autoStop true for a single setup, Ctrl+Q gives false for a continuous one.
    const bool autoStop = !(key[0].keyboardModifiers() & Qt::ControlModifier);
    FAutoSetup->Start(autoStop);
    if (!TracePrefix().isEmpty())
      TUsageStatistics::TraceAction(TracePrefix() + QStringLiteral("AutoSetup.Start"), autoStop);
  } else {
    FAutoSetup->Stop();
    Trace(QStringLiteral("AutoSetup.Stop"));
  }
  return result;
}

void TActionScopeAutoSetup::RegisterCompanions(ICompanionObjectsRegister* ACompanionObjectsRegister) {
  if (ACompanionObjectsRegister && ScopeHW())
    ACompanionObjectsRegister->AddCompanion(ScopeHW(), static_cast<IKXObject*>(FAutoSetup.get()),
                                            QUuid::fromString(QLatin1String(kCompanionClassGUID)));
}
