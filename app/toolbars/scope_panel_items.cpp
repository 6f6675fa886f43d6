/*
 * Shows an instrument's identity and timebase in pairs of labels. Name and serial number are
 * filled in at binding, the other values whenever the next settings report a change. The change
 * handlers test the change bits, read the settings their texts need and hand both texts to
 * SetLabelTexts together. The serial number panel also follows the current settings through
 * FRunning, whose callback recolours its first label. A setting that cannot be read shows
 * UnreadableText, so an outdated number does not linger.
 */
#include "toolbars/scope_panel_items.h"

#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/number_texts.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/setting_encodings.h"

#include <QLabel>

namespace ss = scope_setting;

namespace {

// Measurement count and count change of the current settings: running and stopped.
constexpr TSettingIndex kRunningSetting = 3, kStoppedSetting = 4;
constexpr uint32_t kStandaloneDeviceKind = 1;

// On a failed read the bare UnreadableText is returned without a unit, because the size and
// frequency panel compares the result with it.
QString PanelFrequencyText(const TFollowedSettings& next) {
  int64_t frequency = 0;
  if (!next.Read(ss::SampleFrequency, frequency)) return UnreadableText();
  return EngText(SettingToHertz(frequency)) + UIString(KXID_UNIT_HERTZ);
}

QString PanelLengthText(const TFollowedSettings& next) {
  int64_t length = 0;
  if (!next.Read(ss::DataSize, length)) return UnreadableText();
  return QString::number(length) + QLatin1Char(' ') + UIString(KXID_UNIT_DATA_SIZE);
}

}  // namespace

QString RecordLengthCountText(int64_t length) {
  // A positive number is a power of two when it shares no bit with its predecessor: 4096 & 4095 is
  // 0 and gives the 1024-based text, 5000 & 4999 is 4992 and gives the decimal one. The lower
  // bound keeps 512 decimal and keeps 0 and negative lengths out of the bit test.
  const bool binary = length >= 1024 && (length & (length - 1)) == 0;
  return binary ? FloatToEngOrBinaryString(double(length), 6, 3, 0) : FloatToEngString(double(length), 6, 3, 0);
}

TItemScopePanelNameSerial::TItemScopePanelNameSerial(QObject* owner, bool useShortName)
    : TCustomPanelItemScopeNext(owner),
      FUseShortName(useShortName),
      FRunning([this](TSettingMask changes) { RunningChanged(changes); }) {
  setText(UIString(useShortName ? KXID_SHORT_NAME : KXID_NAME) + QStringLiteral(" + ") + UIString(KXID_SERIAL_NUMBER));
  SetLabelTexts(UIString(useShortName ? KXID_INSTR_100192 : KXID_INSTRUMENT_100191), QStringLiteral("12620"));
}

void TItemScopePanelNameSerial::SetScopeHW(IScopeHW* value) {
  TCustomPanelItemScopeNext::SetScopeHW(value);
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(value);
  // Instruments of other kinds pass null here, which also ends the following of an instrument
  // bound before.
  FRunning.Set(instrument && instrument->GetKind() == kStandaloneDeviceKind ? value->GetCurrent().get() : nullptr, 0);
  if (const ComPtr<IKXObject> named = QueryAs<IKXObject>(value)) {
    const TNameFlags flags = FUseShortName ? TNameFlags(nfShort | nfNoNumber) : TNameFlags(nfNoNumber);
    SetLabelTexts(named->GetName(0, flags), QString::number(named->GetNumber()));
  }
}

void TItemScopePanelNameSerial::RunningChanged(TSettingMask changes) {
  QLabel* label = Label(0);
  // The stop bit is tested first, so when both bits arrive in one report the label ends up in its
  // normal colours. With neither bit it keeps the colours it has.
  if (HasSettingBit(changes, kStoppedSetting)) {
    label->setAutoFillBackground(false);
    label->setStyleSheet(QString());
  } else if (HasSettingBit(changes, kRunningSetting)) {
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background-color: red; color: yellow;"));
  }
}

TItemScopePanelTimebase::TItemScopePanelTimebase(QObject* owner) : TCustomPanelItemScopeNext(owner) {
  setText(UIString(KXID_MEASUREMENT_TIME_10015A) + QStringLiteral(": ") + UIString(KXID_SAMPLE_FREQUENCY) +
          QStringLiteral(" + ") + UIString(KXID_RECORD_LENGTH));
  SetLabelTexts(
      UIString(KXID_MEASUREMENT_TIME_10015A) + QLatin1Char(':'),
      QStringLiteral("50 M") + UIString(KXID_UNIT_HERTZ) + QStringLiteral(", 5 k") + UIString(KXID_UNIT_DATA_SIZE));
}

int TItemScopePanelTimebase::ScopeHWNextChanged(TSettingMask changes) {
  int result = 0;
  if (HasSettingBit(changes, ss::SupportsSet)) {
    // One writable setting is enough for both labels, since the second one shows frequency and
    // length together.
    const bool enabled = Next().CanWrite(ss::SampleFrequency) || Next().CanWrite(ss::DataSize);
    Label(0)->setEnabled(enabled);
    Label(1)->setEnabled(enabled);
    result = -1;
  }
  // Both values share one label, so a change of either reads both again. Each half fails on its
  // own: an unreadable length still leaves the frequency in view.
  if (HasSettingBit(changes, ss::SampleFrequency) || HasSettingBit(changes, ss::DataSize)) {
    int64_t length = 0;
    const QString lengthText = Next().Read(ss::DataSize, length)
                                   ? RecordLengthCountText(length) + UIString(KXID_UNIT_DATA_SIZE)
                                   : UnreadableText();
    SetLabelTexts(Label(0)->text(), PanelFrequencyText(Next()) + QStringLiteral(", ") + lengthText);
    result = -1;
  }
  return result;
}

TItemScopePanelSizeFreqRes::TItemScopePanelSizeFreqRes(QObject* owner, bool withResolution)
    : TCustomPanelItemScopeNext(owner), FWithResolution(withResolution) {
  QString caption = UIString(KXID_RECORD_LENGTH) + QStringLiteral(" + ") + UIString(KXID_SAMPLE_FREQUENCY);
  QString frequency = QStringLiteral("50 M") + UIString(KXID_UNIT_HERTZ);
  if (withResolution) {
    caption += QStringLiteral(" + ") + UIString(KXID_RESOLUTION);
    frequency += QStringLiteral(" @ 12 ") + UIString(KXID_BITS);
  }
  setText(caption);
  SetLabelTexts(QStringLiteral("5000 ") + UIString(KXID_UNIT_DATA_SIZE), frequency);
}

int TItemScopePanelSizeFreqRes::ScopeHWNextChanged(TSettingMask changes) {
  int result = 0;
  if (HasSettingBit(changes, ss::SupportsSet)) {
    Label(0)->setEnabled(Next().CanWrite(ss::DataSize));
    Label(1)->setEnabled(Next().CanWrite(ss::SampleFrequency));
    result = -1;
  }
  // Starting from the texts on display lets a change of one setting replace its own label while
  // the other is passed back unchanged.
  QString label0 = Label(0)->text(), label1 = Label(1)->text();
  bool shown = false;
  if (HasSettingBit(changes, ss::DataSize)) {
    label0 = PanelLengthText(Next());
    shown = true;
  }
  // Without the resolution variant a resolution change alone must not cause an update, as the
  // label does not contain it.
  if (HasSettingBit(changes, ss::SampleFrequency) || (FWithResolution && HasSettingBit(changes, ss::Resolution))) {
    label1 = PanelFrequencyText(Next());
    if (FWithResolution) {
      int64_t bits = 0;
      // Frequency and resolution are shown together or not at all: if either read fails, the whole
      // label becomes UnreadableText.
      label1 = label1 != UnreadableText() && Next().Read(ss::Resolution, bits)
                   ? label1 + QStringLiteral(" @ ") + QString::number(bits) + QLatin1Char(' ') + UIString(KXID_BITS)
                   : UnreadableText();
    }
    shown = true;
  }
  if (shown) {
    SetLabelTexts(label0, label1);
    result = -1;
  }
  return result;
}
