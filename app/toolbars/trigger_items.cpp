/*
 * The toolbar items of an instrument's trigger turn its next settings into label texts, tool tips,
 * visibility and a knob position. Bind resolves the bound object to a trigger, SetTrigger holds it
 * and passes its next settings to the followed settings, and their callback reaches
 * TriggerNextChanged with a mask of what changed. Each override redraws just the parts whose bits
 * are set, with the text functions near the top shared between the panel and the labels. Only the
 * knob writes back, and it compares values first so that a value it was just given is not written
 * again.
 */
#include "toolbars/trigger_items.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"
#include "instruments/trigger_texts.h"
#include "objectmodel/values/number_texts.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "toolbars/value_controls.h"

#include <QLabel>
#include <QToolBar>

#include <cmath>
#include <stdexcept>

namespace {

// These are indices, not masks; AnyOf turns them into bits with SettingBit before it tests a
// change mask.
constexpr TSettingIndex kTriggerSupportsSet = 1, kTriggerPreSamples = 3, kTriggerTimeOut = 5;
constexpr TSettingIndex kTriggerSourceOR = 6, kTriggerSourceAND = 7;
constexpr int kKnobImage = 148;
constexpr int kSourcesShown = 20;
// The share is stored as a fixed-point integer: 12.5 % is 0.125 * 2^52 = 562949953421312.
constexpr double kPreSamplesScale = 4503599627370496.0;  // 2^52
// Time-outs are seconds with 32 fractional bits, so one second is 4294967296 and -1 s is
// -4294967296.
constexpr double kTimeOutScale = 4294967296.0;           // 2^32

bool AnyOf(TSettingMask mask, std::initializer_list<TSettingIndex> settings) {
  for (TSettingIndex s : settings)
    if (mask & SettingBit(s)) return true;
  return false;
}

// Two decimals at most, without trailing zeros: 0.125 gives "12.50" and then "12.5", 0.5 gives
// "50.00" and then "50". The loop runs only while a decimal point is left, which keeps the zeros
// of "100".
QString PercentText(double ratio) {
  QString number = QString::number(ratio * 100, 'f', 2);
  while (number.contains(QLatin1Char('.')) && (number.endsWith(QLatin1Char('0')) || number.endsWith(QLatin1Char('.'))))
    number.chop(1);
  return number + QLatin1Char(' ') + UIString(KXID_UNIT_PERCENT);
}

QString NameAboveTrigger(uint32_t nameID, const QString& value) {
  return UIString(nameID) + QStringLiteral(":\n") + value;
}

// A null trigger and a trigger without next settings both count as not in use, so callers can pass
// the result of a failed query straight in.
template <class TFace>
bool TriggerUsed(const ComPtr<TFace>& trigger) {
  if (!trigger) return false;
  const auto settings = trigger->GetNextSettings();
  return settings && settings->GetUsed();
}

}  // namespace

// The callback goes through the virtual TriggerNextChanged, so a change reaches the override of
// the concrete item. The int that the override returns is dropped here.
TTriggerNextFollower::TTriggerNextFollower() : FNext([this](TSettingMask changes) { TriggerNextChanged(changes); }) {}

TTriggerNextFollower::~TTriggerNextFollower() = default;

// Null releases the trigger and hands null settings on, which is how ObjectGone detaches an item.
// The object returned by GetNext lives until the whole statement ends, so the raw pointer stays
// valid throughout the SetTriggerNext call.
void TTriggerNextFollower::SetTrigger(ITrigger* value) {
  FTrigger = value;
  SetTriggerNext(value ? value->GetNext().get() : nullptr);
}

// A null object is accepted and gives a null trigger, so an item can be unbound; only an object of
// another kind raises.
ComPtr<ITrigger> TriggerOfItemObject(IInterface* object) {
  ComPtr<ITrigger> trigger = QueryAs<ITrigger>(object);
  if (object && !trigger) throw std::invalid_argument("not a trigger");
  return trigger;
}

// Channels come first, then inputs; an object that offers both interfaces gets both in one list.
// With nothing in use the result is "()", which TItemTriggerLabelSource later turns into its text
// for no source.
QString TriggerSourcesText(IInterface* trigger) {
  const QString separator = QLatin1Char(' ') + UIString(KXID_OR) + QLatin1Char(' ');
  QString sources;
  if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(trigger)) {
    const uint32_t count = instrument->GetChannelCount();
    for (uint32_t i = 0; i < count; ++i)
      if (TriggerUsed(QueryAs<IChannelTrigger>(instrument->GetChannel(int32_t(i)).get())))
        sources = ConcatWithSeparator(sources, UIString(KXID_CH) + QString::number(i + 1), separator);
  }
  if (const ComPtr<ITriggerInputs> inputs = QueryAs<ITriggerInputs>(trigger)) {
    const int32_t count = inputs->GetCount();
    // GetName is reached only when TriggerUsed has returned true, which also rules out a null
    // input.
    for (int32_t i = 0; i < count; ++i)
      if (const ComPtr<ITriggerInput> input = inputs->GetInput(i); TriggerUsed(input))
        sources = ConcatWithSeparator(sources, input->GetName(), separator);
  }
  return QLatin1Char('(') + sources + QLatin1Char(')');
}

// Inputs take precedence over the masks. If just one of the two masks can be read, the other
// counts as 0; the dash is kept for when both fail.
QString TriggerSourceValue(IInterface* trigger, const TFollowedSettings& next) {
  if (QueryAs<ITriggerInputs>(trigger)) return TriggerSourcesText(trigger);
  int64_t sourceOR = 0, sourceAND = 0;
  const bool readOR = next.Read(kTriggerSourceOR, sourceOR), readAND = next.Read(kTriggerSourceAND, sourceAND);
  if (!readOR && !readAND) return QStringLiteral("-");
  return TriggerSourcesToText(readOR ? sourceOR : 0, readAND ? sourceAND : 0);
}

QString TriggerTimeOutValue(const TFollowedSettings& next) {
  int64_t timeOut = 0;
  if (!next.Read(kTriggerTimeOut, timeOut)) return QStringLiteral("-");
  const double seconds = double(timeOut) / kTimeOutScale;
  // Rounding accepts values near -1 s as well as the exact one: -4294967296 / 2^32 is -1.0, and
  // -0.9 s also rounds to -1. This test must come before the number formatting, which would show a
  // negative time.
  if (std::llround(seconds) == -1) return UIString(KXID_INFINITE);
  return FloatToEngString(seconds, 5, 2, 0) + UIString(KXID_UNIT_SECOND);
}

TCustomLabelItemTriggerNext::TCustomLabelItemTriggerNext(QObject* owner) : TCustomLabelItemTrigger(owner) {}

// The trigger is resolved before the base class binds, so an object of the wrong kind raises while
// the item still has its former binding.
void TCustomLabelItemTriggerNext::Bind(IInterface* object) {
  const ComPtr<ITrigger> trigger = TriggerOfItemObject(object);
  TCustomLabelItemTrigger::Bind(object);
  SetTrigger(trigger.get());
}

// The label texts set here are placeholders that stand until the first change of a bound trigger
// replaces them.
TItemTriggerPanelTimeOutSrc::TItemTriggerPanelTimeOutSrc(QObject* owner) : TInstrumentPanelItem(owner) {
  setText(UIString(KXID_TIME_OUT_100073) + QStringLiteral(" + ") + UIString(KXID_TRIGGER_10008B));
  BeginUpdate();
  SetLabelText(0, UIString(KXID_TIME_OUT_100073) + QStringLiteral(": 100m") + UIString(KXID_UNIT_SECOND));
  SetLabelText(1, TriggerSourcesToText(1, 0));
  EndUpdate();
}

void TItemTriggerPanelTimeOutSrc::Bind(IInterface* object) {
  const ComPtr<ITrigger> trigger = TriggerOfItemObject(object);
  TInstrumentPanelItem::Bind(object);
  SetTrigger(trigger.get());
}

// The base call comes first because Next() must already refer to the new settings when the native
// masks are asked. Null settings leave the visibility as it was.
void TItemTriggerPanelTimeOutSrc::SetTriggerNext(ISettings* settings) {
  TTriggerNextFollower::SetTriggerNext(settings);
  if (!settings) return;
  bool shown = false;
  // One setting that can be read or written is enough to show the panel; the single labels below
  // ask for readability alone.
  for (TSettingIndex s : {kTriggerTimeOut, kTriggerSourceOR, kTriggerSourceAND})
    shown = shown || Next().NativeReadable(s) || Next().NativeWritable(s);
  setVisible(shown);
}

int TItemTriggerPanelTimeOutSrc::TriggerNextChanged(TSettingMask changes) {
  if (!AnyOf(changes, {kTriggerSupportsSet, kTriggerTimeOut, kTriggerSourceOR, kTriggerSourceAND})) return 0;
  // A change of what can be set affects only the enabled state; the texts wait for the bits of
  // their own settings. The source label is enabled when either of the two masks can be written.
  if (AnyOf(changes, {kTriggerSupportsSet})) {
    Label(0)->setEnabled(Next().CanWrite(kTriggerTimeOut));
    Label(1)->setEnabled(Next().CanWrite(kTriggerSourceOR) || Next().CanWrite(kTriggerSourceAND));
  }
  BeginUpdate();
  if (AnyOf(changes, {kTriggerTimeOut}))
    SetLabelText(0, UIString(KXID_TIME_OUT_100073) + QStringLiteral(": ") + TriggerTimeOutValue(Next()));
  if (AnyOf(changes, {kTriggerSourceOR, kTriggerSourceAND}))
    SetLabelText(1, TruncateWithEllipsis(TriggerSourceValue(TTriggerNextFollower::Trigger(), Next()), kSourcesShown));
  EndUpdate();
  return -1;
}

TItemTriggerLabelPresamplesValueOnly::TItemTriggerLabelPresamplesValueOnly(QObject* owner)
    : TCustomLabelItemTriggerNext(owner) {
  setText(QStringLiteral("50 ") + UIString(KXID_UNIT_PERCENT));
}

// Visibility depends on native readability, not on the current value, so a shown label can still
// hold "-" when a read fails.
void TItemTriggerLabelPresamplesValueOnly::SetTriggerNext(ISettings* settings) {
  TCustomLabelItemTriggerNext::SetTriggerNext(settings);
  if (settings) setVisible(Next().NativeReadable(kTriggerPreSamples));
}

int TItemTriggerLabelPresamplesValueOnly::TriggerNextChanged(TSettingMask changes) {
  int result = 0;
  if (AnyOf(changes, {kTriggerSupportsSet})) {
    setEnabled(Next().CanWrite(kTriggerPreSamples));
    result = -1;
  }
  if (AnyOf(changes, {kTriggerPreSamples})) {
    int64_t ratio = 0;
    // A stored 562949953421312 divided by 2^52 is 0.125 and shows as "12.5 %".
    const QString value =
        Next().Read(kTriggerPreSamples, ratio) ? PercentText(double(ratio) / kPreSamplesScale) : QStringLiteral("-");
    // ShowValue may put a name above the value, so the tool tip is built from the value itself and
    // not from the label's text.
    ShowValue(value);
    setToolTip(UIString(KXID_PRE_SAMPLES_10028B) + QStringLiteral(": ") + value);
    result = -1;
  }
  return result;
}

// The base constructor has already set the bare value; this replaces it with the two-line form.
TItemTriggerLabelPresamples::TItemTriggerLabelPresamples(QObject* owner) : TItemTriggerLabelPresamplesValueOnly(owner) {
  setText(NameAboveTrigger(KXID_PRE_SAMPLES_10028B, QStringLiteral("50 ") + UIString(KXID_UNIT_PERCENT)));
}

void TItemTriggerLabelPresamples::ShowValue(const QString& value) {
  setText(NameAboveTrigger(KXID_PRE_SAMPLES_10028B, value));
}

TItemTriggerLabelTimeOut::TItemTriggerLabelTimeOut(QObject* owner) : TCustomLabelItemTriggerNext(owner) {
  setText(QStringLiteral("100 m") + UIString(KXID_UNIT_SECOND));
}

void TItemTriggerLabelTimeOut::SetTriggerNext(ISettings* settings) {
  TCustomLabelItemTriggerNext::SetTriggerNext(settings);
  if (settings) setVisible(Next().NativeReadable(kTriggerTimeOut));
}

int TItemTriggerLabelTimeOut::TriggerNextChanged(TSettingMask changes) {
  int result = 0;
  if (AnyOf(changes, {kTriggerSupportsSet})) {
    setEnabled(Next().CanWrite(kTriggerTimeOut));
    result = -1;
  }
  if (AnyOf(changes, {kTriggerTimeOut})) {
    setText(TriggerTimeOutValue(Next()));
    // text() is the value set one line above, so these two lines must keep their order.
    setToolTip(UIString(KXID_TIME_OUT_100073) + QStringLiteral(": ") + text());
    result = -1;
  }
  return result;
}

TItemTriggerLabelSourceValueOnly::TItemTriggerLabelSourceValueOnly(QObject* owner)
    : TCustomLabelItemTriggerNext(owner) {
  setText(QLatin1Char('(') + UIString(KXID_CH) + QStringLiteral("1)"));
}

void TItemTriggerLabelSourceValueOnly::SetTriggerNext(ISettings* settings) {
  TCustomLabelItemTriggerNext::SetTriggerNext(settings);
  if (settings) setVisible(Next().NativeReadable(kTriggerSourceOR) || Next().NativeReadable(kTriggerSourceAND));
}

int TItemTriggerLabelSourceValueOnly::TriggerNextChanged(TSettingMask changes) {
  int result = 0;
  if (AnyOf(changes, {kTriggerSupportsSet})) {
    setEnabled(Next().CanWrite(kTriggerSourceOR) || Next().CanWrite(kTriggerSourceAND));
    result = -1;
  }
  if (AnyOf(changes, {kTriggerSourceOR, kTriggerSourceAND})) {
    // The uncut text is kept for the tool tip; only the label gets the shortened one.
    const QString sources = TriggerSourceValue(TTriggerNextFollower::Trigger(), Next());
    ShowValue(TruncateWithEllipsis(sources, kSourcesShown));
    setToolTip(UIString(KXID_TRIGGER_10008B) + QStringLiteral(": ") + sources);
    result = -1;
  }
  return result;
}

// Reuses the base class's "(Ch1)" placeholder: ShowValue strips its parentheses and puts the name
// above it.
TItemTriggerLabelSource::TItemTriggerLabelSource(QObject* owner) : TItemTriggerLabelSourceValueOnly(owner) {
  ShowValue(text());
}

// Each end is stripped on its own because a shortened text need not end in a parenthesis. "()"
// becomes empty and shows the text for none, while "-" passes through unchanged.
void TItemTriggerLabelSource::ShowValue(const QString& value) {
  QString sources = value;
  while (sources.startsWith(QLatin1Char('('))) sources.remove(0, 1);
  while (sources.endsWith(QLatin1Char(')'))) sources.chop(1);
  setText(NameAboveTrigger(KXID_FORCE_TRIGGER, sources.isEmpty() ? UIString(KXID_NONE) : sources));
}

TItemTriggerPreSamplesKnob::TItemTriggerPreSamplesKnob(QObject* owner) : TKxToolbarItem(owner) {
  setText(UIString(KXID_PRE_SAMPLES_10028B));
  SetImageIndex(kKnobImage);
}

void TItemTriggerPreSamplesKnob::Bind(IInterface* object) {
  const ComPtr<ITrigger> trigger = TriggerOfItemObject(object);
  TKxToolbarItem::Bind(object);
  SetTrigger(trigger.get());
}

QList<TSpinButton*> TItemTriggerPreSamplesKnob::Knobs() const {
  QList<TSpinButton*> knobs;
  for (QWidget* widget : createdWidgets())
    if (auto* knob = dynamic_cast<TSpinButton*>(widget)) knobs.append(knob);
  return knobs;
}

// Only a toolbar gets a knob; for any other parent null tells Qt that there is no custom widget.
QWidget* TItemTriggerPreSamplesKnob::createWidget(QWidget* parent) {
  auto* toolbar = qobject_cast<QToolBar*>(parent);
  if (!toolbar) return nullptr;
  auto* knob = new TSpinButton(toolbar);
  // Square, as high as the toolbar's images.
  const auto fit = [knob](const QSize& icons) { knob->setFixedSize(icons.height(), icons.height()); };
  fit(toolbar->iconSize());
  // With the knob as context object, Qt drops this connection when the knob is destroyed.
  connect(toolbar, &QToolBar::iconSizeChanged, knob, fit);
  // The value is set before OnValueChanged is assigned, so creating a knob never writes to the
  // trigger.
  knob->SetValue(FValue);
  knob->setEnabled(FEnabled && isEnabled());
  knob->OnValueChanged = [this, knob](TCustomValueControl*) { KnobTurned(knob); };
  // The name goes in front of the percentage, before the bar, so it also appears in the short hint
  // over the knob.
  knob->OnFillHint = [](TSpinButton*, QString& hint) { hint = UIString(KXID_PRE_SAMPLES) + QLatin1Char(' ') + hint; };
  knob->OnContextPopup = [this](TCustomMouseValueControl*, QPoint, bool& handled) {
    if (OnContextPopup) OnContextPopup(this);
    handled = true;
  };
  return knob;
}

// Equal values return early, which stops the echo when TriggerNextChanged moves the knobs.
// Otherwise the share is scaled back, 0.5 to 2251799813685248. Other knobs are not moved here;
// they follow when the setting is reported as changed.
void TItemTriggerPreSamplesKnob::KnobTurned(TSpinButton* knob) {
  if (knob->Value() == FValue) return;
  FValue = knob->Value();
  Next().Write(kTriggerPreSamples, std::llround(FValue * kPreSamplesScale));
}

int TItemTriggerPreSamplesKnob::TriggerNextChanged(TSettingMask changes) {
  if (!AnyOf(changes, {kTriggerSupportsSet, kTriggerPreSamples})) return 0;
  if (AnyOf(changes, {kTriggerSupportsSet})) {
    FEnabled = Next().CanWrite(kTriggerPreSamples);
    for (TSpinButton* knob : Knobs()) knob->setEnabled(FEnabled);
  }
  int64_t ratio = 0;
  // When the share can't be read, the knobs keep their last position.
  if (AnyOf(changes, {kTriggerPreSamples}) && Next().Read(kTriggerPreSamples, ratio)) {
    // FValue must be stored before the knobs are set: SetValue calls KnobTurned, which would
    // otherwise see a difference and write the setting back.
    FValue = double(ratio) / kPreSamplesScale;
    for (TSpinButton* knob : Knobs()) knob->SetValue(FValue);
  }
  return -1;
}
