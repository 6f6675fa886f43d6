#include "toolbars/scope_panel_items.h"

#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/values/number_texts.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/setting_encodings.h"

#include <QLabel>

namespace ss = scope_setting;

namespace {

constexpr uint32_t kTextPanelInstrumentName = 0x00100191, kTextPanelInstrumentShortName = 0x00100192;
constexpr uint32_t kTextPanelName = 0x001002F4, kTextPanelShortName = 0x001002F5, kTextPanelSerial = 0x0010005E;
constexpr uint32_t kTextPanelMeasurementTime = 0x0010015A, kTextPanelFrequency = 0x0010006B;
constexpr uint32_t kTextPanelRecordLength = 0x0010006C, kTextPanelResolution = 0x00100105;
constexpr uint32_t kPanelHertz = 0x001000A3, kPanelSamples = 0x0010006A, kPanelBits = 0x001000A1;
// Measurement count and count change of the current settings: running and stopped.
constexpr TSettingIndex kRunningSetting = 3, kStoppedSetting = 4;
constexpr uint32_t kStandaloneDeviceKind = 1;

QString PanelFrequencyText(const TFollowedSettings& next) {
  int64_t frequency = 0;
  if (!next.Read(ss::SampleFrequency, frequency)) return UnreadableText();
  return EngText(SettingToHertz(frequency)) + UIString(kPanelHertz);
}

QString PanelLengthText(const TFollowedSettings& next) {
  int64_t length = 0;
  if (!next.Read(ss::DataSize, length)) return UnreadableText();
  return QString::number(length) + QLatin1Char(' ') + UIString(kPanelSamples);
}

}  // namespace

QString RecordLengthCountText(int64_t length) {
  const bool binary = length >= 1024 && (length & (length - 1)) == 0;
  return binary ? FloatToEngOrBinaryString(double(length), 6, 3, 0) : FloatToEngString(double(length), 6, 3, 0);
}

TItemScopePanelNameSerial::TItemScopePanelNameSerial(QObject* owner, bool useShortName)
    : TCustomPanelItemScopeNext(owner),
      FUseShortName(useShortName),
      FRunning([this](TSettingMask changes) { RunningChanged(changes); }) {
  setText(UIString(useShortName ? kTextPanelShortName : kTextPanelName) + QStringLiteral(" + ") +
          UIString(kTextPanelSerial));
  SetLabelTexts(UIString(useShortName ? kTextPanelInstrumentShortName : kTextPanelInstrumentName),
                QStringLiteral("12620"));
}

void TItemScopePanelNameSerial::SetScopeHW(IScopeHW* value) {
  TCustomPanelItemScopeNext::SetScopeHW(value);
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(value);
  FRunning.Set(instrument && instrument->GetKind() == kStandaloneDeviceKind ? value->GetCurrent().get() : nullptr, 0);
  if (const ComPtr<IKXObject> named = QueryAs<IKXObject>(value)) {
    const TNameFlags flags = FUseShortName ? TNameFlags(nfShort | nfNoNumber) : TNameFlags(nfNoNumber);
    SetLabelTexts(named->GetName(0, flags), QString::number(named->GetNumber()));
  }
}

void TItemScopePanelNameSerial::RunningChanged(TSettingMask changes) {
  QLabel* label = Label(0);
  if (HasSettingBit(changes, kStoppedSetting)) {
    label->setAutoFillBackground(false);
    label->setStyleSheet(QString());
  } else if (HasSettingBit(changes, kRunningSetting)) {
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background-color: red; color: yellow;"));
  }
}

TItemScopePanelTimebase::TItemScopePanelTimebase(QObject* owner) : TCustomPanelItemScopeNext(owner) {
  setText(UIString(kTextPanelMeasurementTime) + QStringLiteral(": ") + UIString(kTextPanelFrequency) +
          QStringLiteral(" + ") + UIString(kTextPanelRecordLength));
  SetLabelTexts(UIString(kTextPanelMeasurementTime) + QLatin1Char(':'),
                QStringLiteral("50 M") + UIString(kPanelHertz) + QStringLiteral(", 5 k") + UIString(kPanelSamples));
}

int TItemScopePanelTimebase::ScopeHWNextChanged(TSettingMask changes) {
  int result = 0;
  if (HasSettingBit(changes, ss::SupportsSet)) {
    const bool enabled = Next().CanWrite(ss::SampleFrequency) || Next().CanWrite(ss::DataSize);
    Label(0)->setEnabled(enabled);
    Label(1)->setEnabled(enabled);
    result = -1;
  }
  if (HasSettingBit(changes, ss::SampleFrequency) || HasSettingBit(changes, ss::DataSize)) {
    int64_t length = 0;
    const QString lengthText = Next().Read(ss::DataSize, length)
                                   ? RecordLengthCountText(length) + UIString(kPanelSamples)
                                   : UnreadableText();
    SetLabelTexts(Label(0)->text(), PanelFrequencyText(Next()) + QStringLiteral(", ") + lengthText);
    result = -1;
  }
  return result;
}

TItemScopePanelSizeFreqRes::TItemScopePanelSizeFreqRes(QObject* owner, bool withResolution)
    : TCustomPanelItemScopeNext(owner), FWithResolution(withResolution) {
  QString caption = UIString(kTextPanelRecordLength) + QStringLiteral(" + ") + UIString(kTextPanelFrequency);
  QString frequency = QStringLiteral("50 M") + UIString(kPanelHertz);
  if (withResolution) {
    caption += QStringLiteral(" + ") + UIString(kTextPanelResolution);
    frequency += QStringLiteral(" @ 12 ") + UIString(kPanelBits);
  }
  setText(caption);
  SetLabelTexts(QStringLiteral("5000 ") + UIString(kPanelSamples), frequency);
}

int TItemScopePanelSizeFreqRes::ScopeHWNextChanged(TSettingMask changes) {
  int result = 0;
  if (HasSettingBit(changes, ss::SupportsSet)) {
    Label(0)->setEnabled(Next().CanWrite(ss::DataSize));
    Label(1)->setEnabled(Next().CanWrite(ss::SampleFrequency));
    result = -1;
  }
  QString label0 = Label(0)->text(), label1 = Label(1)->text();
  bool shown = false;
  if (HasSettingBit(changes, ss::DataSize)) {
    label0 = PanelLengthText(Next());
    shown = true;
  }
  if (HasSettingBit(changes, ss::SampleFrequency) || (FWithResolution && HasSettingBit(changes, ss::Resolution))) {
    label1 = PanelFrequencyText(Next());
    if (FWithResolution) {
      int64_t bits = 0;
      label1 = label1 != UnreadableText() && Next().Read(ss::Resolution, bits)
                   ? label1 + QStringLiteral(" @ ") + QString::number(bits) + QLatin1Char(' ') + UIString(kPanelBits)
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
