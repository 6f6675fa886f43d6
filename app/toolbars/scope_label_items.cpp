/*
 * Fills the toolbar labels of an instrument or channel with text and decides when they are shown
 * and enabled. Binding passes the next settings to SetScopeHWNext, which fixes the visibility;
 * later changes arrive in ScopeHWNextChanged as a mask of setting bits. That method is the shared
 * frame: it asks the concrete label for EnabledNow, ValueText and Caption, and each label answers
 * by reading Next(). The constructors set a sample caption, which stands until a value is shown.
 * The name label stays outside this path and takes its text at binding.
 */
#include "toolbars/scope_label_items.h"

#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/number_texts.h"
#include "signals/settings/coupling_units.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/setting_encodings.h"
#include "signals/settings/time_base.h"

namespace ss = scope_setting;

namespace {

constexpr int64_t kLabelBlockMode = 2;
// Couplings are one-bit masks, so 16 is bit 4, the fifth coupling counted from bit 0.
constexpr int64_t kLabelOhmCoupling = 16;

QString SerialSample(uint32_t nameID) { return UIString(nameID) + QStringLiteral("(12620)"); }

}  // namespace

// The empty text lets callers append the unit without a check: with an unreadable coupling they
// show the bare number. The range list uses it too.
QString CouplingUnitOf(const TFollowedSettings& settings) {
  int64_t coupling = 0;
  return settings.Read(ss::Coupling, coupling) ? CouplingMaskUnitUIText(coupling) : QString();
}

TItemScopeLabelName::TItemScopeLabelName(QObject* owner, bool useShortName)
    : TCustomLabelItemScope(owner), FUseShortName(useShortName) {
  setText(NameText(nullptr));
}

// An object that does not offer IKXObject gets the sample text instead of a name.
QString TItemScopeLabelName::NameText(IInterface* object) const {
  if (const ComPtr<IKXObject> named = QueryAs<IKXObject>(object))
    return named->GetName(0, FUseShortName ? TNameFlags(nfAliasIfAvailable | nfShort) : TNameFlags(nfAliasIfAvailable));
  return SerialSample(FUseShortName ? KXID_INSTR_100192 : KXID_INSTRUMENT_100191);
}

void TItemScopeLabelName::Bind(IInterface* object) {
  TCustomLabelItemScope::Bind(object);
  setText(NameText(object));
}

TCustomItemScopeValueLabel::TCustomItemScopeValueLabel(QObject* owner, uint32_t nameID, TSettingMask valueSettings)
    : TCustomLabelItemScopeNext(owner), FNameID(nameID), FValueSettings(valueSettings) {}

// The base call comes first because NativelyShown reads Next(), which holds the new settings only
// after it. Visibility is decided here and not on later changes; those affect enabling and text.
// Null settings make the label visible without asking NativelyShown.
void TCustomItemScopeValueLabel::SetScopeHWNext(ISettings* settings) {
  TCustomLabelItemScopeNext::SetScopeHWNext(settings);
  setVisible(!settings || NativelyShown());
}

// A label whose EnabledNow reads a further setting must add that setting's bit here, or its
// enabled state goes stale.
TSettingMask TCustomItemScopeValueLabel::EnablingSettings() const { return SettingBit(ss::SupportsSet); }

// The two tests are independent, since one mask can carry both an enabling change and a value
// change; either one makes the result -1.
int TCustomItemScopeValueLabel::ScopeHWNextChanged(TSettingMask changes) {
  int result = 0;
  if (changes & EnablingSettings()) {
    setEnabled(EnabledNow());
    result = -1;
  }
  if (changes & FValueSettings) {
    const QString value = ValueText();
    // The hint gets the plain value, while the caption gets it after Caption has rearranged it,
    // for instance with line breaks.
    ShowValue(UIString(FNameID), value, Caption(value));
    result = -1;
  }
  return result;
}

TCustomItemScopeSettingLabel::TCustomItemScopeSettingLabel(QObject* owner, uint32_t nameID, TSettingIndex setting,
                                                           TSettingMask alsoShownBy)
    : TCustomItemScopeValueLabel(owner, nameID, SettingBit(setting) | alsoShownBy), FSetting(setting) {}

TItemScopeLabelSampleFrequency::TItemScopeLabelSampleFrequency(QObject* owner)
    : TCustomItemScopeSettingLabel(owner, KXID_SAMPLE_FREQUENCY, ss::SampleFrequency) {
  // EngText(5e7) gives "50 M", so the sample reads as 50 MHz.
  setText(EngText(5e7) + UIString(KXID_UNIT_HERTZ));
}

QString TItemScopeLabelSampleFrequency::ValueText() const {
  int64_t frequency = 0;
  if (!Next().Read(ss::SampleFrequency, frequency)) return UnreadableText();
  return EngText(SettingToHertz(frequency)) + UIString(KXID_UNIT_HERTZ);
}

TItemScopeLabelDataSize::TItemScopeLabelDataSize(QObject* owner)
    : TCustomItemScopeSettingLabel(owner, KXID_RECORD_LENGTH, ss::DataSize) {
  setText(QStringLiteral("5000 ") + UIString(KXID_UNIT_SAMPLE));
}

QString TItemScopeLabelDataSize::ValueText() const {
  int64_t length = 0;
  if (!Next().Read(ss::DataSize, length)) return UnreadableText();
  return EngText(double(length)) + UIString(KXID_UNIT_SAMPLE);
}

TItemScopeLabelResolution::TItemScopeLabelResolution(QObject* owner)
    : TCustomItemScopeSettingLabel(owner, KXID_RESOLUTION, ss::Resolution) {
  setText(QStringLiteral("12 ") + UIString(KXID_BITS));
}

QString TItemScopeLabelResolution::ValueText() const {
  int64_t bits = 0;
  if (!Next().Read(ss::Resolution, bits)) return UnreadableText();
  return EngText(double(bits)) + UIString(KXID_BITS);
}

// The value can come from the measurement time or from frequency and length, so a change of any of
// the three redoes the text.
TCustomItemScopeLabelMeasurementTime::TCustomItemScopeLabelMeasurementTime(QObject* owner,
                                                                           double divisionCountHorizontal,
                                                                           const QString& unit)
    : TCustomItemScopeValueLabel(
          owner, KXID_MEASUREMENT_TIME_10015A,
          SettingBit(ss::SampleFrequency) | SettingBit(ss::DataSize) | SettingBit(ss::MeasurementTime)),
      FDivisionCountHorizontal(divisionCountHorizontal),
      FUnitString(unit) {
  // With 1 division the sample is 0.2 s, shown as 200 m; with 10 divisions it is 0.02 s, shown as
  // 20 m. TwoLines then puts the prefix and unit on the second line.
  setText(TwoLines(EngText(0.2 / FDivisionCountHorizontal) + FUnitString));
}

// The two alternatives match the two sources ValueText can compute from.
bool TCustomItemScopeLabelMeasurementTime::NativelyShown() const {
  return Next().NativeReadable(ss::MeasurementTime) ||
         (Next().NativeReadable(ss::SampleFrequency) && Next().NativeReadable(ss::DataSize));
}

// Writing needs either the time itself or both settings it is derived from. An unreadable mode
// counts as not being block mode and disables the label.
bool TCustomItemScopeLabelMeasurementTime::EnabledNow() const {
  const bool changeable =
      Next().CanWrite(ss::MeasurementTime) || (Next().CanWrite(ss::SampleFrequency) && Next().CanWrite(ss::DataSize));
  int64_t mode = 0;
  return changeable && Next().Read(ss::Mode, mode) && mode == kLabelBlockMode;
}

TSettingMask TCustomItemScopeLabelMeasurementTime::EnablingSettings() const {
  return SettingBit(ss::SupportsSet) | SettingBit(ss::Mode);
}

// The measurement-time setting wins; record length over sample frequency is the fallback. For
// example, 5000 samples at 50 MHz are 5000 / 5e7 = 0.0001 s. The frequency is read ahead of both
// branches because RecordTimeAsChosen takes it too, as 0 when it cannot be read.
QString TCustomItemScopeLabelMeasurementTime::ValueText() const {
  int64_t time = 0, frequency = 0, length = 0;
  const bool hasFrequency = Next().Read(ss::SampleFrequency, frequency);
  const double hertz = hasFrequency ? SettingToHertz(frequency) : 0;
  double seconds = 0;
  if (Next().Read(ss::MeasurementTime, time)) {
    seconds = SettingToSeconds(time);
  } else if (hasFrequency && Next().Read(ss::DataSize, length)) {
    // A frequency of 0 can be read successfully, and dividing by it would give no usable time.
    if (hertz == 0) return UnreadableText();
    seconds = double(length) / hertz;
  } else {
    return UnreadableText();
  }
  // RecordTimeAsChosen gets the time of the whole record, so the division by the number of
  // divisions has to follow it.
  return EngText(RecordTimeAsChosen(seconds, hertz) / FDivisionCountHorizontal) + FUnitString;
}

TItemScopeLabelMeasurementTime::TItemScopeLabelMeasurementTime(QObject* owner)
    : TCustomItemScopeLabelMeasurementTime(owner, 1.0, UIString(KXID_UNIT_SECOND)) {}

TItemScopeLabelTimePerDiv::TItemScopeLabelTimePerDiv(QObject* owner)
    : TCustomItemScopeLabelMeasurementTime(
          owner, 10.0, UIString(KXID_UNIT_SECOND) + QLatin1Char('/') + UIString(KXID_UNIT_DIVISION)) {}

TItemScopeLabelBandwidth::TItemScopeLabelBandwidth(QObject* owner)
    : TCustomItemScopeSettingLabel(owner, KXID_BANDWIDTH, ss::Bandwidth) {
  setText(QStringLiteral("250 M") + UIString(KXID_UNIT_HERTZ));
}

// Stricter than the base rule: a bandwidth that can be read but not natively written hides the
// label.
bool TItemScopeLabelBandwidth::NativelyShown() const {
  return Next().NativeReadable(ss::Bandwidth) && Next().NativeWritable(ss::Bandwidth);
}

// Index -1 reads the number of bandwidths and indexes 1 to count read the entries. The last entry
// stands for no limit: with 20, 100 and 250 MHz, a current 250 MHz shows as off and 20 MHz as a
// frequency. If the count or the last entry cannot be read, the frequency is shown.
QString TItemScopeLabelBandwidth::ValueText() const {
  int64_t bandwidth = 0, count = 0, highest = 0;
  if (!Next().Read(ss::Bandwidth, bandwidth)) return UnreadableText();
  if (Next().Read(ss::Bandwidth, count, -1) && count > 0 && Next().Read(ss::Bandwidth, highest, count) &&
      highest == bandwidth)
    return UIString(KXID_OFF);
  return EngText(SettingToHertz(bandwidth)) + UIString(KXID_UNIT_HERTZ);
}

// The coupling gives the unit, and the ohm coupling its own division.
TItemScopeLabelRange::TItemScopeLabelRange(QObject* owner)
    : TCustomItemScopeSettingLabel(owner, KXID_RANGE, ss::Range, SettingBit(ss::Coupling)) {
  setText(UIString(KXID_RANGE) + QStringLiteral(": 80 ") + UIString(KXID_UNIT_VOLT));
}

QString TItemScopeLabelRange::ValueText() const {
  int64_t range = 0;
  if (!Next().Read(ss::Range, range)) return UnreadableText();
  return EngText(SettingToRange(range)) + CouplingUnitOf(Next());
}

// The name goes into the caption only; the hint already gets it from ShowValue.
QString TItemScopeLabelRange::Caption(const QString& value) const { return NameAbove(UIString(KXID_RANGE), value); }

TItemScopeLabelUnitPerDiv::TItemScopeLabelUnitPerDiv(QObject* owner)
    : TCustomItemScopeSettingLabel(owner, KXID_RANGE, ss::Range, SettingBit(ss::Coupling)) {
  setText(TwoLines(EngText(1) + UIString(KXID_UNIT_VOLT) + QLatin1Char('/') + UIString(KXID_UNIT_DIVISION)));
}

// The ohm coupling divides the range by 8, the others by 4: a range of 80 gives 10 per division in
// ohms and 20 in volts. An unreadable coupling counts as not ohm and leaves the unit before the
// slash empty.
QString TItemScopeLabelUnitPerDiv::ValueText() const {
  int64_t range = 0, coupling = 0;
  if (!Next().Read(ss::Range, range)) return UnreadableText();
  const bool ohm = Next().Read(ss::Coupling, coupling) && coupling == kLabelOhmCoupling;
  return EngText(SettingToRange(range) / (ohm ? 8 : 4)) + CouplingUnitOf(Next()) + QLatin1Char('/') +
         UIString(KXID_UNIT_DIVISION);
}
