/*
 * Implements the commands that work on one trigger: stepping its percentages, forcing it, using a
 * channel as source, switching the time-out and showing its properties form. Bind finds the
 * trigger and hands it to SetTrigger, which in the Next classes attaches the trigger's next
 * settings object to FNext. From then on FNext reports changes as a mask to TriggerNextChanged,
 * which updates the enabled and checked states. Execute acts on the settings or the form and
 * leaves the checked state to those notices. Where a command can be hidden, that is decided at
 * binding, for the most part by what the settings support natively.
 */
#include "toolbars/trigger_actions.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/routines/value_stepping.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "toolbars/action_value_memories.h"
#include "ui/attachments/form_attachments.h"
#include "ui/triggerforms/trigger_form_attachments.h"

#include <QWidget>

#include <algorithm>

namespace {

// The trigger settings the actions use.
constexpr TSettingIndex kChannelTriggerUsed = 2, kPreSamples = 3, kTimeOut = 5, kLevel1 = 11, kHysteresis1 = 12,
                        kForceTrigger = 13;
constexpr TSettingMask kTriggerCapabilityBits = SettingBit(kSupportsGetSetting) | SettingBit(kSupportsSetSetting);
constexpr int64_t kOneSecond = int64_t(1) << 32;  // time-outs are seconds times 2^32

QString TimeOutCaption(const QString& value) { return UIString(KXID_TIME_OUT) + QStringLiteral(" : ") + value; }

}  // namespace

TCustomActionTrigger::TCustomActionTrigger(QObject* owner) : TKxInstrumentAction(owner) {}

TCustomActionTrigger::~TCustomActionTrigger() = default;

void TCustomActionTrigger::SetTrigger(ITrigger* value) { FTrigger = value; }

void TCustomActionTrigger::Bind(IInterface* object) {
  const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(object);
  // Null is allowed and unbinds. Another object that is no trigger throws before anything changes,
  // so the earlier binding stays whole.
  if (object && !trigger) throw std::invalid_argument("not a trigger");
  TKxInstrumentAction::Bind(object);
  SetTrigger(trigger.get());
}

TCustomActionTriggerNext::TCustomActionTriggerNext(QObject* owner)
    : TCustomActionTrigger(owner), FNext([this](TSettingMask changes) { TriggerNextChanged(changes); }) {}

void TCustomActionTriggerNext::SetTrigger(ITrigger* value) {
  // The trigger is stored first, so that overrides of SetTriggerNext already see the new one.
  TCustomActionTrigger::SetTrigger(value);
  // The pointer comes from a temporary reference that lasts only until this statement ends, so
  // SetTriggerNext may rely on it during the call but not beyond it without a reference of its
  // own.
  SetTriggerNext(value ? value->GetNext().get() : nullptr);
}

void TCustomActionTriggerNext::SetTriggerNext(ISettings* settings) {
  // The prefix belongs to the attached settings object and is worked out again only when Set
  // returns true. While it is empty, Trace and TraceValue record nothing.
  if (FNext.Set(settings)) FTracePrefix = ActionTracePrefix(settings);
}

void TCustomActionTriggerNext::Trace(const QString& name) const {
  if (!FTracePrefix.isEmpty()) TUsageStatistics::Trace(FTracePrefix + name);
}

void TCustomActionTriggerNext::TraceValue(const QString& name, const QVariant& value) const {
  if (!FTracePrefix.isEmpty()) TUsageStatistics::TraceValue(FTracePrefix + name, value);
}

TCustomActionTriggerNextPercentage::TCustomActionTriggerNextPercentage(QObject* owner, bool up, TSettingIndex setting,
                                                                       const QString& traceSetting, int64_t step)
    : TCustomActionTriggerNext(owner), FUp(up), FSetting(setting), FStep(step), FTraceSetting(traceSetting) {}

void TCustomActionTriggerNextPercentage::SetTriggerNext(ISettings* settings) {
  TCustomActionTriggerNext::SetTriggerNext(settings);
  // Stepping reads the old value and writes a new one, so the setting must support both. Without a
  // settings object the action stays visible.
  setVisible(!settings || (Next().NativeReadable(FSetting) && Next().NativeWritable(FSetting)));
}

void TCustomActionTriggerNextPercentage::TriggerNextChanged(TSettingMask changes) {
  // The value's own bit counts as well as the capability bits, because reaching an end of the
  // range must disable one direction.
  if (!(changes & (kTriggerCapabilityBits | SettingBit(FSetting)))) return;
  int64_t value = 0;
  // Read has to come before the comparison, as it fills value. At full scale Up is disabled and
  // Down is not; at 0 it is the other way round.
  setEnabled(Next().CanReadWrite(FSetting) && Next().Read(FSetting, value) && (FUp ? value < kFullScale : value > 0));
}

bool TCustomActionTriggerNextPercentage::Execute() {
  int64_t value = 0;
  // The value is read afresh, not remembered from the last notice. If that fails, nothing is
  // written or traced.
  if (!Next().Read(FSetting, value)) return true;
  const int64_t stepped = StepToMultiple(value, FStep, FUp, 100);
  // Keeps the result within 0 and full scale, whatever the step gives: Up can only pass the top
  // and Down only the bottom, so one limit each is enough.
  Next().Write(FSetting, FUp ? std::min(stepped, kFullScale) : std::max<int64_t>(stepped, 0));
  // The direction is added to the setting's name, as in "Trigger.Level1Up".
  Trace(FTraceSetting + (FUp ? QStringLiteral("Up") : QStringLiteral("Down")));
  return true;
}

TActionTriggerLevelDown::TActionTriggerLevelDown(QObject* owner)
    : TCustomActionTriggerNextPercentageDown(owner, kLevel1, QStringLiteral("Trigger.Level1")) {
  setText(UIString(KXID_TRIGGER_LEVEL_DOWN));
  SetImageIndex(145);
  setShortcut(QKeySequence(Qt::Key_F7));
}
TActionTriggerLevelUp::TActionTriggerLevelUp(QObject* owner)
    : TCustomActionTriggerNextPercentageUp(owner, kLevel1, QStringLiteral("Trigger.Level1")) {
  setText(UIString(KXID_TRIGGER_LEVEL_UP));
  SetImageIndex(146);
  setShortcut(QKeySequence(Qt::Key_F8));
}
TActionTriggerHysteresisDown::TActionTriggerHysteresisDown(QObject* owner)
    : TCustomActionTriggerNextPercentageDown(owner, kHysteresis1, QStringLiteral("Trigger.Hysteresis1")) {
  setText(UIString(KXID_HYSTERESIS_DOWN));
  SetImageIndex(143);
  setShortcut(QKeySequence(Qt::Key_BracketLeft));
}
TActionTriggerHysteresisUp::TActionTriggerHysteresisUp(QObject* owner)
    : TCustomActionTriggerNextPercentageUp(owner, kHysteresis1, QStringLiteral("Trigger.Hysteresis1")) {
  setText(UIString(KXID_HYSTERESIS_UP));
  SetImageIndex(144);
  setShortcut(QKeySequence(Qt::Key_BracketRight));
}
TActionTriggerPreSamplesDown::TActionTriggerPreSamplesDown(QObject* owner)
    : TCustomActionTriggerNextPercentageDown(owner, kPreSamples, QStringLiteral("Trigger.PreSamples"), 0xCCCCCCCCCCCD) {
  // Passes its own step in place of the default argument. The Up action below uses the same
  // number; two different steps would move the value along different multiples.
  setText(UIString(KXID_PRE_SAMPLES_DOWN));
  SetImageIndex(147);
  setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Left));
}
TActionTriggerPreSamplesUp::TActionTriggerPreSamplesUp(QObject* owner)
    : TCustomActionTriggerNextPercentageUp(owner, kPreSamples, QStringLiteral("Trigger.PreSamples"), 0xCCCCCCCCCCCD) {
  setText(UIString(KXID_PRE_SAMPLES_UP));
  SetImageIndex(149);
  setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Right));
}

TActionTriggerForce::TActionTriggerForce(QObject* owner) : TCustomActionTriggerNext(owner) {
  setText(UIString(KXID_FORCE_TRIGGER));
  SetImageIndex(142);
  setShortcut(QKeySequence(Qt::Key_Space));
}

void TActionTriggerForce::SetTriggerNext(ISettings* settings) {
  TCustomActionTriggerNext::SetTriggerNext(settings);
  // Forcing only writes, so unlike the percentage actions this one does not ask for a readable
  // setting.
  setVisible(!settings || Next().NativeWritable(kForceTrigger));
}

void TActionTriggerForce::TriggerNextChanged(TSettingMask changes) {
  if (changes & SettingBit(kSupportsSetSetting)) setEnabled(Next().CanWrite(kForceTrigger));
}

bool TActionTriggerForce::Execute() {
  // Nothing is read here that could fail without a settings object, so its presence is tested
  // directly.
  if (!Next().Get()) return true;
  Next().Write(kForceTrigger, 0);
  Trace(QStringLiteral("Trigger.Force"));
  return true;
}

TActionTriggerSource::TActionTriggerSource(QObject* owner) : TCustomActionTriggerNext(owner) {
  setText(UIString(KXID_TRIGGER_10008B));
  SetImageIndex(152);
}

void TActionTriggerSource::SetTrigger(ITrigger* value) {
  // Without a trigger the action is visible and enabled, and keeps the shortcut it had.
  if (!value) {
    setVisible(true);
    setEnabled(true);
  } else if (const ComPtr<IChannel> channel = QueryAs<IChannel>(value)) {
    // Channel numbers start at 0: number 0 gives Alt+1 and number 8 gives Alt+9.
    const int32_t number = channel->GetChannelNr();
    // Alt+1 to Alt+9; the tenth channel's number names no key.
    setShortcut(number < 9 ? QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + number)) : QKeySequence());
    const ComPtr<ISettings> next = value->GetNext();
    // Asks the new settings object directly, because Next() still refers to the previous one until
    // the base class is called at the end.
    setVisible(next && (next->GetNativeSupportsGet() & SettingBit(kChannelTriggerUsed)));
  } else {
    // A trigger that is not a channel cannot be used as a channel source, so its action is hidden.
    setVisible(false);
  }
  TCustomActionTriggerNext::SetTrigger(value);
}

void TActionTriggerSource::TriggerNextChanged(TSettingMask changes) {
  // Two separate tests, as one notice may carry both a change of capabilities and a new value.
  if (changes & kTriggerCapabilityBits) setEnabled(Next().CanReadWrite(kChannelTriggerUsed));
  int64_t used = 0;
  if ((changes & SettingBit(kChannelTriggerUsed)) && Next().Read(kChannelTriggerUsed, used)) SetChecked(used != 0);
}

bool TActionTriggerSource::Execute() {
  int64_t used = 0;
  if (!Next().Read(kChannelTriggerUsed, used)) return true;
  // A toggle: 0 becomes 1 and any other value becomes 0. The trace below records the new state,
  // true when the channel was switched on.
  Next().Write(kChannelTriggerUsed, used == 0 ? 1 : 0);
  TraceValue(QStringLiteral("Trigger.Used"), used == 0);
  return true;
}

TCustomActionTriggerTimeOut::TCustomActionTriggerTimeOut(QObject* owner, int64_t value)
    : TCustomActionTriggerNext(owner), FValue(value) {}

void TCustomActionTriggerTimeOut::SetTrigger(ITrigger* value) {
  // Must run first, so that Next() in the visibility test below refers to the new trigger's
  // settings.
  TCustomActionTriggerNext::SetTrigger(value);
  FTriggerTimeOutMemory = GetTriggerTimeOutMemory(value);
  setVisible(!value || (Next().NativeReadable(kTimeOut) && Next().NativeWritable(kTimeOut)));
}

void TCustomActionTriggerTimeOut::TriggerNextChanged(TSettingMask changes) {
  if (changes & SettingBit(kSupportsGetSetting)) setEnabled(Next().CanReadWrite(kTimeOut));
  int64_t timeOut = 0;
  // Checked only on an exact match, so a time-out of 5 s leaves the 0 s, 1 s and infinite actions
  // all unchecked.
  if ((changes & SettingBit(kTimeOut)) && Next().Read(kTimeOut, timeOut)) SetChecked(timeOut == FValue);
}

bool TCustomActionTriggerTimeOut::Execute() {
  int64_t timeOut = 0;
  if (!Next().Read(kTimeOut, timeOut)) return true;
  // Without a memory the backup counts as 0, so triggering an action that is already active then
  // sets a time-out of 0.
  int64_t backup = FTriggerTimeOutMemory ? FTriggerTimeOutMemory->BackupTimeOut : 0;
  int64_t newTimeOut = FValue;
  // Triggering the action a second time brings the former time-out back. From 5 s, the 1 s action
  // stores 5 s as backup and writes 1 s; triggered again, it finds its own value, writes 5 s and
  // stores 1 s, so further use swaps the two.
  if (timeOut == FValue) {
    newTimeOut = backup;
    backup = FValue;
  } else {
    backup = timeOut;
  }
  // Stored before the write, so that code reached by the change already finds the new backup.
  if (FTriggerTimeOutMemory) FTriggerTimeOutMemory->BackupTimeOut = backup;
  Next().Write(kTimeOut, newTimeOut);
  // A negative time-out is traced as the text "Infinite", others in seconds: 4294967296 divided by
  // 2^32 gives 1.
  TraceValue(QStringLiteral("Trigger.TimeOut"),
             newTimeOut < 0 ? QVariant(QStringLiteral("Infinite")) : QVariant(double(newTimeOut) / double(kOneSecond)));
  return true;
}

TActionTriggerTimeOut0::TActionTriggerTimeOut0(QObject* owner) : TCustomActionTriggerTimeOut(owner, 0) {
  setText(TimeOutCaption(QStringLiteral("0 ") + UIString(KXID_UNIT_SECOND)));
  SetImageIndex(153);
  setShortcut(QKeySequence(Qt::Key_0));
}
TActionTriggerTimeOut1::TActionTriggerTimeOut1(QObject* owner) : TCustomActionTriggerTimeOut(owner, kOneSecond) {
  setText(TimeOutCaption(QStringLiteral("1 ") + UIString(KXID_UNIT_SECOND)));
  SetImageIndex(154);
  setShortcut(QKeySequence(Qt::Key_1));
}
// Infinite is written as minus one second. The action is checked for exactly this value, not for
// other negative ones.
TActionTriggerTimeOutInf::TActionTriggerTimeOutInf(QObject* owner) : TCustomActionTriggerTimeOut(owner, -kOneSecond) {
  setText(TimeOutCaption(UIString(KXID_INFINITE)));
  SetImageIndex(155);
  setShortcut(QKeySequence(Qt::Key_W));
}

TActionTriggerProperties::TActionTriggerProperties(QObject* owner) : TCustomActionTriggerNext(owner) {
  setText(UIString(KXID_TRIGGER_PROPERTIES));
  SetImageIndex(150);
  ::FormAttachmentChanged().Add(this, &TActionTriggerProperties::FormAttachmentChanged);
}

// The handler is registered with this object's address, so it must be removed before the object
// goes away, or the next notice would call into a destroyed action.
TActionTriggerProperties::~TActionTriggerProperties() {
  ::FormAttachmentChanged().Remove(this, &TActionTriggerProperties::FormAttachmentChanged);
}

void TActionTriggerProperties::FormAttachmentChanged(TFormAttachement* attachment) {
  // Notices arrive for the forms of other objects too, so the subject is compared with the bound
  // trigger first. An attachment without a form means it is closed and clears the check.
  if (Trigger() && SameObject(attachment->Subject().get(), Trigger())) SetChecked(attachment->Form() != nullptr);
}

void TActionTriggerProperties::TriggerNextChanged(TSettingMask changes) {
  // One writable setting of any kind is enough to enable the action.
  if (changes & SettingBit(kSupportsSetSetting)) setEnabled(Next().Get() && Next().Get()->GetSupportsSet() != 0);
}

bool TActionTriggerProperties::Execute() {
  if (!Trigger()) return false;
  // The checked state stands for an open form and decides between closing and showing. It is not
  // changed here: FormAttachmentChanged sets it when the form's attachment changes.
  if (Checked()) {
    CloseTriggerPropertiesForm(Trigger());
    Trace(QStringLiteral("Trigger.Properties.Hide"));
  } else {
    ShowTriggerPropertiesForm(Trigger(), false);
    Trace(QStringLiteral("Trigger.Properties.Show"));
  }
  return true;
}
