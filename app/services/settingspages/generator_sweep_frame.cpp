/*
 * Carries the sweep limits between section "Sweep" of the INI file, the widgets of the page and
 * the global limits. ReadSweepSettings reads the section for both ways in:
 * ReadGeneratorSweepLimits passes the result to the global limits, DoLoad to the widgets. Apply
 * copies the widgets into the global limits and DoSave writes them to the INI file. Both read text
 * through SweepValue, so they agree on which entries count as numbers. Cancel restores what DoLoad
 * remembered.
 */
#include "services/settingspages/generator_sweep_frame.h"

#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "generator/sweep_limits.h"
#include "objectmodel/values/expression_front_ends.h"
#include "services/settingspages/settings_page_captions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace {

const QString kSweepSection = QStringLiteral("Sweep");
const QString kSamplesPerPeriodMinKey = QStringLiteral("SweepSamplesPerPeriodMin");
const QString kSamplesPerPeriodMaxKey = QStringLiteral("SweepSamplesPerPeriodMax");
const QString kDataLengthLimitKey = QStringLiteral("SweepDataLengthLimit");
const QString kUseDataLengthLimitKey = QStringLiteral("UseSweepDataLengthLimit");
constexpr int32_t kGeneratorSweepHelpContext = 1109;
// Stands for "no limit" in SweepDataLengthLimit, so that switching the limit off needs no second
// global. The edit keeps showing the user's own number meanwhile.
constexpr int32_t kUnlimitedSweepDataLength = INT32_MAX;

// The fallbacks come from a fresh TGeneratorSweepSettings: an absent key gives 5, 1000, 5000000 or
// true, and changing the struct changes them here too.
TGeneratorSweepSettings ReadSweepSettings(const TMemIniFile& ini) {
  const TGeneratorSweepSettings defaults;
  TGeneratorSweepSettings s;
  s.nSweepSamplesPerPeriodMin =
      ini.ReadInteger(kSweepSection, kSamplesPerPeriodMinKey, defaults.nSweepSamplesPerPeriodMin);
  s.nSweepSamplesPerPeriodMax =
      ini.ReadInteger(kSweepSection, kSamplesPerPeriodMaxKey, defaults.nSweepSamplesPerPeriodMax);
  s.nSweepDataLengthLimit = ini.ReadInteger(kSweepSection, kDataLengthLimitKey, defaults.nSweepDataLengthLimit);
  s.bSweepUseDataLengthLimit = ini.ReadBool(kSweepSection, kUseDataLengthLimitKey, defaults.bSweepUseDataLengthLimit);
  return s;
}

// An edit's value: a whole number of at least 1, since no sweep has fewer samples.
std::optional<int32_t> SweepValue(const QLineEdit* edit) {
  int32_t value = 0;
  // The order matters: value is compared only once the evaluation has succeeded. A result of 0
  // counts as no value, just like unreadable text.
  if (!TryEvaluateToInt(edit->text(), value) || value < 1) return std::nullopt;
  return value;
}

}  // namespace

void ReadGeneratorSweepLimits(const TMemIniFile& ini) {
  const TGeneratorSweepSettings s = ReadSweepSettings(ini);
  SweepSamplesPerPeriodMin = s.nSweepSamplesPerPeriodMin;
  SweepSamplesPerPeriodMax = s.nSweepSamplesPerPeriodMax;
  // With a stored limit of 5000000, the flag decides between 5000000 and 2147483647; the stored
  // number itself is not altered.
  SweepDataLengthLimit = s.bSweepUseDataLengthLimit ? s.nSweepDataLengthLimit : kUnlimitedSweepDataLength;
}

TGeneratorSweepFrame::TGeneratorSweepFrame(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  auto* gbSamplesPerPeriod = new QGroupBox(UIString(KXID_SAMPLES_PER_PERIOD), page);
  auto* periodGrid = new QGridLayout(gbSamplesPerPeriod);
  edtSamplesPerPeriodMin = new QLineEdit(gbSamplesPerPeriod);
  edtSamplesPerPeriodMax = new QLineEdit(gbSamplesPerPeriod);
  periodGrid->addWidget(new QLabel(UIString(KXID_MINIMUM), gbSamplesPerPeriod), 0, 0);
  periodGrid->addWidget(edtSamplesPerPeriodMin, 0, 1);
  periodGrid->addWidget(new QLabel(UIString(KXID_MAXIMUM), gbSamplesPerPeriod), 1, 0);
  periodGrid->addWidget(edtSamplesPerPeriodMax, 1, 1);
  chkLimitDataLength = new QCheckBox(CaptionWithColon(KXID_RESOLUTION_1001CB), page);
  edtDataLengthLimit = new QLineEdit(page);
  grid->addWidget(gbSamplesPerPeriod, 0, 0, 1, 3);
  grid->addWidget(chkLimitDataLength, 1, 0);
  grid->addWidget(edtDataLengthLimit, 1, 1);
  grid->addWidget(new QLabel(UIString(KXID_UNIT_DATA_SIZE), page), 1, 2);
  // Row 2 and column 3 hold no widget; they take the spare space, which keeps the controls
  // together at the top left.
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(3, 1);
  setWidget(page);
  setWidgetResizable(true);
  SetHelpContext(kGeneratorSweepHelpContext);
}

void TGeneratorSweepFrame::ShowSweepSettings(const TGeneratorSweepSettings& settings) {
  edtSamplesPerPeriodMin->setText(QString::number(settings.nSweepSamplesPerPeriodMin));
  edtSamplesPerPeriodMax->setText(QString::number(settings.nSweepSamplesPerPeriodMax));
  edtDataLengthLimit->setText(QString::number(settings.nSweepDataLengthLimit));
  chkLimitDataLength->setChecked(settings.bSweepUseDataLengthLimit);
}

void TGeneratorSweepFrame::DoLoad(TMemIniFile& ini) {
  const TGeneratorSweepSettings settings = ReadSweepSettings(ini);
  // A reset must not replace the remembered settings, or Cancel could no longer go back to those
  // loaded before it.
  if (!IsResetting()) FOriginalSettings = settings;
  ShowSweepSettings(settings);
}

// An edit without a valid value leaves its key as it is in the file. The check box is written
// regardless, so the limit can be off while its number is kept.
void TGeneratorSweepFrame::DoSave(TMemIniFile& ini) {
  if (const std::optional<int32_t> value = SweepValue(edtSamplesPerPeriodMin))
    ini.WriteInteger(kSweepSection, kSamplesPerPeriodMinKey, *value);
  if (const std::optional<int32_t> value = SweepValue(edtSamplesPerPeriodMax))
    ini.WriteInteger(kSweepSection, kSamplesPerPeriodMaxKey, *value);
  if (const std::optional<int32_t> value = SweepValue(edtDataLengthLimit))
    ini.WriteInteger(kSweepSection, kDataLengthLimitKey, *value);
  ini.WriteBool(kSweepSection, kUseDataLengthLimitKey, chkLimitDataLength->isChecked());
}

void TGeneratorSweepFrame::Apply() {
  if (const std::optional<int32_t> value = SweepValue(edtSamplesPerPeriodMin)) SweepSamplesPerPeriodMin = *value;
  if (const std::optional<int32_t> value = SweepValue(edtSamplesPerPeriodMax)) SweepSamplesPerPeriodMax = *value;
  // An invalid minimum or maximum keeps the present global value, but an invalid data length
  // counts as no limit even with the box checked.
  const std::optional<int32_t> limit = SweepValue(edtDataLengthLimit);
  SweepDataLengthLimit = chkLimitDataLength->isChecked() && limit ? *limit : kUnlimitedSweepDataLength;
  TSettingsFrame::Apply();
}

// Applying after restoring the widgets also takes back global limits that an earlier Apply had
// set.
void TGeneratorSweepFrame::Cancel() {
  ShowSweepSettings(FOriginalSettings);
  Apply();
}
