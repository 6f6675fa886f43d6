/*
 * Toolbar actions for the connection test of an instrument or a channel, and for inverting a
 * probe's gain. SetScopeHW asks the new object for the interface an action needs, hides the action
 * if the object lacks it, and hands the interface to a holder that reports changes.
 * SettingsChanged then brings text, picture, check mark and enabled state in line with the object.
 * Execute acts on the object, or shows a message for a demo instrument.
 */
#include "toolbars/connection_test_actions.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/link_opening.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "instruments/control_interfaces.h"
#include "signals/demo_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "toolbars/connection_test_shower.h"

namespace {

// The connection-test settings.
constexpr TSettingIndex kInterval = 2, kConnected = 3;

}  // namespace

TCustomActionInstrumentConnectionTest::TCustomActionInstrumentConnectionTest(QObject* owner)
    : TCustomActionScope(owner),
      FInstrumentConnectionTest([this](TSettingMask changes) { SettingsChanged(changes); }) {}

void TCustomActionInstrumentConnectionTest::SetScopeHW(IScopeHW* value) {
  TCustomActionScope::SetScopeHW(value);
  const ComPtr<IInstrumentConnectionTest> test = QueryAs<IInstrumentConnectionTest>(value);
  // Visible without an instrument too; only an instrument that lacks the test hides the action.
  setVisible(!value || test);
  FIsDemo = bool(QueryAs<IDemoInstrument>(value));
  FInstrumentConnectionTest.Set(test.get());
}

void TCustomActionInstrumentConnectionTest::ShowDemoMessage() {
  const bool yes =
      MessageDlgText(UIString(KXID_CONNECTION_TEST_DEMO), TMessageKind::Information, Buttons({mbYes, mbNo})) == mrYes;
  // Traced before the early return, so that a refusal is counted as well.
  TUsageStatistics::TraceAction(QStringLiteral("ShowViewConnectionTestVideo"), yes);
  if (!yes) return;
  QString site = UIString(KXID_WEB_ADDRESS);
  if (!site.endsWith(QLatin1Char('/'))) site += QLatin1Char('/');
  OpenURL(site + QStringLiteral("node/1014"));
}

TActionInstrumentConnectionTestEnable::TActionInstrumentConnectionTestEnable(QObject* owner)
    : TCustomActionInstrumentConnectionTest(owner) {
  setText(UIString(KXID_CONNECTION_TEST));
  SetImageIndex(124);
  setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_C));
}

void TActionInstrumentConnectionTestEnable::SettingsChanged(TSettingMask changes) {
  if (changes & SettingBit(kSupportsSetSetting)) setEnabled(ConnectionTest().CanWrite(kInterval));
  int64_t interval = 0;
  // Any interval other than 0 counts as on. If the read fails, the check mark stays as it was.
  if ((changes & SettingBit(kInterval)) && ConnectionTest().Read(kInterval, interval)) SetChecked(interval != 0);
}

bool TActionInstrumentConnectionTestEnable::Execute() {
  if (IsDemo()) {
    ShowDemoMessage();
    // A demo runs no test, so the mark is cleared again after the message.
    SetChecked(false);
    return true;
  }
  // Writes 0 while the mark is set and 1 while it is clear. The mark itself is not changed here;
  // it follows the interval through SettingsChanged.
  if (ConnectionTest().Get()) ConnectionTest().Write(kInterval, Checked() ? 0 : 1);
  return true;
}

TActionInstrumentConnectionTestWindow::TActionInstrumentConnectionTestWindow(QObject* owner)
    : TCustomActionInstrumentConnectionTest(owner), FFormState(NewObject<TFormState>()) {
  setText(UIString(KXID_CONNECTION_TEST_WINDOW));
  SetImageIndex(125);
  setShortcut(QKeySequence(Qt::Key_C));
}

TActionInstrumentConnectionTestWindow::~TActionInstrumentConnectionTestWindow() = default;

void TActionInstrumentConnectionTestWindow::SettingsChanged(TSettingMask changes) {
  if (changes & SettingBit(kSupportsSetSetting)) setEnabled(ConnectionTest().CanWrite(kInterval));
}

bool TActionInstrumentConnectionTestWindow::Execute() {
  if (IsDemo()) {
    ShowDemoMessage();
    return true;
  }
  const ComPtr<IInstrumentConnectionTest> test = QueryAs<IInstrumentConnectionTest>(ConnectionTest().Get());
  if (!test) return true;
  // The test runs at least as long as the window is open. An interval of 0 becomes 1 and goes back
  // to 0 afterwards; a test that was already on keeps its interval and stays on.
  const bool wasOff = test->GetInterval() == 0;
  if (wasOff) test->SetInterval(1);
  SetChecked(true);
  int result = mrNone;
  {
    // The inner block ends the shower before the result is looked at and before the test is
    // switched off. The form state belongs to the action and so outlasts each window.
    TCTFormShower shower(test.get(), FFormState.get());
    result = shower.Show();
  }
  // The instrument went away with the window open: nothing of it is touched any more.
  if (result == mrAbort) return true;
  SetChecked(false);
  if (wasOff) test->SetInterval(0);
  return true;
}

// Registers the form state that Execute passes to its windows as a companion of the instrument;
// without a register or an instrument nothing happens.
void TActionInstrumentConnectionTestWindow::RegisterCompanions(ICompanionObjectsRegister* ACompanionObjectsRegister) {
  if (ACompanionObjectsRegister && ScopeHW())
    ACompanionObjectsRegister->AddCompanion(ScopeHW(), FFormState.get(),
                                            QUuid::fromString(QLatin1String(kCompanionClassGUID)));
}

TCustomActionChannelConnectionTest::TCustomActionChannelConnectionTest(QObject* owner)
    : TCustomActionScope(owner), FChannelConnectionTest([this](TSettingMask changes) { SettingsChanged(changes); }) {}

// Same scheme as for the instrument test, but with the channel's interface and without a demo
// case.
void TCustomActionChannelConnectionTest::SetScopeHW(IScopeHW* value) {
  TCustomActionScope::SetScopeHW(value);
  const ComPtr<IChannelConnectionTest> test = QueryAs<IChannelConnectionTest>(value);
  setVisible(!value || test);
  FChannelConnectionTest.Set(test.get());
}

TActionChannelConnection::TActionChannelConnection(QObject* owner) : TCustomActionChannelConnectionTest(owner) {
  setText(UIString(KXID_CONNECTION_TEST));
  SetImageIndex(106);
}

void TActionChannelConnection::SettingsChanged(TSettingMask changes) {
  if (!(changes & SettingBit(kConnected))) return;
  const ComPtr<IChannelConnectionTest> test = QueryAs<IChannelConnectionTest>(ConnectionTest().Get());
  // Without a test the state is undefined: the general text returns and the action is disabled,
  // but the picture keeps its last value. With tsFalse the text is "not connected" and the picture
  // 105.
  const TTriState state = test ? test->GetConnected() : tsUndefined;
  setText(UIString(state == tsTrue ? KXID_CONNECTED : state == tsFalse ? KXID_NOT_CONNECTED : KXID_CONNECTION_TEST));
  setEnabled(state != tsUndefined);
  if (state != tsUndefined) SetImageIndex(state == tsTrue ? 106 : 105);
}

TCustomActionScopeProbeSettings::TCustomActionScopeProbeSettings(QObject* owner) : TCustomActionScope(owner) {}

// The handler holds a plain pointer to this action, so it must come off before the action is gone.
TCustomActionScopeProbeSettings::~TCustomActionScopeProbeSettings() { SetProbeGainWorkAround(nullptr); }

void TCustomActionScopeProbeSettings::SetScopeHW(IScopeHW* value) {
  TCustomActionScope::SetScopeHW(value);
  const ComPtr<IProbeGainWorkAround> workAround = QueryAs<IProbeGainWorkAround>(value);
  SetProbeGainWorkAround(workAround.get());
  setVisible(!value || workAround);
}

// The handler is removed while the old interface is still held, and with the same pair of pointer
// and function that added it. Setting the same interface again changes nothing, so the handler is
// never doubled.
void TCustomActionScopeProbeSettings::SetProbeGainWorkAround(IProbeGainWorkAround* value) {
  if (value == FProbeGainWorkAround.get()) return;
  if (FProbeGainWorkAround)
    FProbeGainWorkAround->RemoveProbeGainChangedHandler({this, &TCustomActionScopeProbeSettings::ProbeGainChanged});
  FProbeGainWorkAround = value;
  if (FProbeGainWorkAround) {
    FProbeGainWorkAround->AddProbeGainChangedHandler({this, &TCustomActionScopeProbeSettings::ProbeGainChanged});
    SettingsChanged();
  } else {
    // SettingsChanged is not called here: the destructor also takes this path, when the derived
    // class's part no longer exists.
    SetChecked(false);
  }
}

// The handler is called without an object; data is the action pointer given when it was added.
void TCustomActionScopeProbeSettings::ProbeGainChanged(void* data, IInterface*, IInterface*) {
  static_cast<TCustomActionScopeProbeSettings*>(data)->SettingsChanged();
}

TActionScopeProbeGainInvert::TActionScopeProbeGainInvert(QObject* owner) : TCustomActionScopeProbeSettings(owner) {
  setText(UIString(KXID_INVERT_100156));
  SetImageIndex(115);
}

void TActionScopeProbeGainInvert::SettingsChanged() {
  IProbeGainWorkAround* workAround = ProbeGainWorkAround();
  setEnabled(workAround && workAround->GetProbeGainEnabled());
  // The sign of the gain is the whole state: -10 is checked, 10 is not. Without the interface the
  // action is disabled and unchecked.
  SetChecked(workAround && workAround->GetProbeGain() < 0);
}

bool TActionScopeProbeGainInvert::Execute() {
  IProbeGainWorkAround* workAround = ProbeGainWorkAround();
  if (!workAround) return true;
  // Only the sign changes, so running the action twice restores the gain: 10, -10, 10. The check
  // mark is left to ProbeGainChanged.
  workAround->SetProbeGain(-workAround->GetProbeGain());
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(ScopeHW());
  const ComPtr<IChannel> channel = QueryAs<IChannel>(ScopeHW());
  // Traced only for a channel that has a name. Channel numbers count from 0 and the trace from 1,
  // so channel 0 ends in "1.ProbeGainInvert".
  if (named && channel)
    TUsageStatistics::TraceValue(QStringLiteral("InstrumentToolbar.") +
                                     named->GetName(0, TNameFlags(nfShort | nfNoNumber)) +
                                     QString::number(channel->GetChannelNr() + 1) + QStringLiteral(".ProbeGainInvert"),
                                 Checked());
  return true;
}
