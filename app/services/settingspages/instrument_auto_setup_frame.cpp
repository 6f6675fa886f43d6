/*
 * Edits the automatic set-up's defaults against two copies: FOriginalSettings as loaded and
 * FCurrentSettings as last applied. The widgets hold the values being edited, and
 * AutoSetupSettings reads them back for comparing, saving and applying. Loading, applying and
 * editing all end in UpdateState, which sets the modified and can-apply flags from these
 * comparisons, so the copies must be up to date before it runs.
 */
#include "services/settingspages/instrument_auto_setup_frame.h"

#include "binding/auto_setup.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_texts.h"
#include "services/settingspages/settings_page_captions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int32_t kAutoSetupHelpContext = 801;
// Indexed by the numeric value of TSetupKind, as are the check boxes, so the order must follow
// that enumeration.
constexpr uint32_t kSetupKindTextIds[] = {KXID_SAMPLE_FREQUENCY, KXID_RECORD_LENGTH, KXID_RANGE_1005A6,
                                          KXID_TIME_OUT,         KXID_LEVEL,         KXID_HYSTERESIS};

}  // namespace

std::optional<double> MeasureTimeFromText(const QString& text) {
  double value = 0;
  // The isfinite test is needed beside the sign test, since a comparison of NaN with 0 is false
  // and NaN would pass as a time. "0" is accepted, "-1" is not.
  if (!TryEvaluateToFloat(text, value) || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

TInstrumentAutoSetupFrame::TInstrumentAutoSetupFrame(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  for (int kind = 0; kind < 6; ++kind) {
    FChkUseSetting[kind] = new QCheckBox(UIString(kSetupKindTextIds[kind]), page);
    layout->addWidget(FChkUseSetting[kind]);
    // clicked comes from user action; setChecked does not emit it, so filling the page causes no
    // call here.
    connect(FChkUseSetting[kind], &QCheckBox::clicked, this, [this] {
      if (FEventsEnabled) UpdateState();
    });
  }
  auto* grid = new QGridLayout;
  edtMeasureTimeMaxOnce = new QLineEdit(page);
  edtMeasureTimeMaxContinuous = new QLineEdit(page);
  grid->addWidget(new QLabel(CaptionWithColon(KXID_LIMIT_MEASURE_TIME_TO), page), 0, 0, 1, 3);
  grid->addWidget(new QLabel(CaptionWithColon(KXID_NORMAL), page), 1, 0);
  grid->addWidget(edtMeasureTimeMaxOnce, 1, 1);
  grid->addWidget(new QLabel(UIString(KXID_UNIT_SECOND), page), 1, 2);
  grid->addWidget(new QLabel(CaptionWithColon(KXID_CONTINUOUS), page), 2, 0);
  grid->addWidget(edtMeasureTimeMaxContinuous, 2, 1);
  grid->addWidget(new QLabel(UIString(KXID_UNIT_SECOND), page), 2, 2);
  grid->setColumnStretch(3, 1);
  layout->addSpacing(8);
  layout->addLayout(grid);
  layout->addStretch();
  setWidget(page);
  setWidgetResizable(true);
  SetHelpContext(kAutoSetupHelpContext);
  // textChanged also fires on setText, so validity follows values filled in by the program too.
  for (QLineEdit* edit : {edtMeasureTimeMaxOnce, edtMeasureTimeMaxContinuous})
    connect(edit, &QLineEdit::textChanged, this, &TInstrumentAutoSetupFrame::MeasureTimeChanged);
  FEventsEnabled = true;
}

TSetupKinds TInstrumentAutoSetupFrame::SetupKinds() const {
  TSetupKinds kinds = 0;
  for (int kind = 0; kind < 6; ++kind)
    if (FChkUseSetting[kind]->isChecked()) kinds |= SetupKindBit(TSetupKind(kind));
  return kinds;
}

TAutoSetupSettings TInstrumentAutoSetupFrame::AutoSetupSettings() const {
  TAutoSetupSettings settings;
  settings.SetupKinds = SetupKinds();
  settings.MeasureTimeMaxOnce =
      MeasureTimeFromText(edtMeasureTimeMaxOnce->text()).value_or(FCurrentSettings.MeasureTimeMaxOnce);
  settings.MeasureTimeMaxContinuous =
      MeasureTimeFromText(edtMeasureTimeMaxContinuous->text()).value_or(FCurrentSettings.MeasureTimeMaxContinuous);
  return settings;
}

void TInstrumentAutoSetupFrame::SetAutoSetupSettings(const TAutoSetupSettings& settings) {
  // Keeps MeasureTimeChanged from comparing a half-filled page; the one UpdateState at the end
  // sees all values.
  FEventsEnabled = false;
  for (int kind = 0; kind < 6; ++kind)
    FChkUseSetting[kind]->setChecked(settings.SetupKinds & SetupKindBit(TSetupKind(kind)));
  edtMeasureTimeMaxOnce->setText(FloatToEngString(settings.MeasureTimeMaxOnce, 6, 3, 0));
  edtMeasureTimeMaxContinuous->setText(FloatToEngString(settings.MeasureTimeMaxContinuous, 6, 3, 0));
  FEventsEnabled = true;
  UpdateState();
}

void TInstrumentAutoSetupFrame::MeasureTimeChanged() {
  // Validity is set first because UpdateState reads it through Valid().
  SetValid(MeasureTimeFromText(edtMeasureTimeMaxOnce->text()) &&
           MeasureTimeFromText(edtMeasureTimeMaxContinuous->text()));
  if (FEventsEnabled) UpdateState();
}

void TInstrumentAutoSetupFrame::UpdateState() {
  // With a time of 5 loaded and 8 applied, showing 8 is modified but has nothing to apply; typing
  // 5 again is unmodified, yet can be applied.
  const TAutoSetupSettings shown = AutoSetupSettings();
  SetModified(!SameAutoSetupSettings(shown, FOriginalSettings));
  SetCanApply(Valid() && !SameAutoSetupSettings(shown, FCurrentSettings));
}

void TInstrumentAutoSetupFrame::DoLoad(TMemIniFile& ini) {
  const TAutoSetupSettings value = IniReadAutoSetupSettings(ini);
  // A reset leaves both copies alone, so the values it shows count as a change wherever they
  // differ from the loaded or applied ones.
  if (!IsResetting()) FOriginalSettings = FCurrentSettings = value;
  SetAutoSetupSettings(value);
}

void TInstrumentAutoSetupFrame::DoSave(TMemIniFile& ini) { IniWriteAutoSetupSettings(ini, AutoSetupSettings()); }

void TInstrumentAutoSetupFrame::Apply() {
  const TAutoSetupSettings settings = AutoSetupSettings();
  SetAutoSetupDefaultSetupKinds(settings.SetupKinds);
  SetAutoSetupDefaultMeasureTimeMaxOnce(settings.MeasureTimeMaxOnce);
  SetAutoSetupDefaultMeasureTimeMaxContinuous(settings.MeasureTimeMaxContinuous);
  // Must precede UpdateState, which then finds shown and applied values equal and switches Apply
  // off.
  FCurrentSettings = settings;
  TSettingsFrame::Apply();
  UpdateState();
}

void TInstrumentAutoSetupFrame::Cancel() {
  SetAutoSetupSettings(FOriginalSettings);
  // Applying the loaded values takes back what earlier Apply calls gave out.
  Apply();
}
