/*
 * Lets the user choose defaults for cursor value tables and meters, and puts them into effect
 * through static or global setters. Each frame keeps three states: the edited value, the value
 * last applied and the value first loaded. Comparing them decides whether the frame counts as
 * modified and whether Apply is offered, and Cancel goes back to the loaded one. The measurement
 * frames share one base class, which differs per target only in INI section, defaults, excluded
 * members and ApplyMeasurements.
 */
#include "services/settingspages/std_measurements_frames.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/image_list.h"
#include "coregui/resources/speed_button_glyphs.h"
#include "graph/values/std_measurements.h"
#include "graph/values/value_collection.h"
#include "services/std_measurements_ini.h"
#include "sinks/meters/meter_settings.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCursorWindowSection = QStringLiteral("CursorWindow");
const QString kAutoDigitCountKey = QStringLiteral("AutoDigitCount");
// The first seven members, which only cursors measure.
constexpr TStdMeasurements kCursorOnlyMeasurements = (uint64_t{1} << (smSlope + 1)) - 1;

}  // namespace

TCursorWindowFrame::TCursorWindowFrame(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(8, 8, 8, 8);
  chkAutoDigitCount = new QCheckBox(UIString(KXID_AUTOMATIC_DIGIT_COUNT), page);
  chkAutoDigitCount->setObjectName(QStringLiteral("chkAutoDigitCount"));
  layout->addWidget(chkAutoDigitCount);
  layout->addStretch(1);
  setWidget(page);
  // The clicked signal is not sent for setChecked, so loading and cancelling do not pass through
  // this handler.
  connect(chkAutoDigitCount, &QCheckBox::clicked, this, [this] { UpdateState(); });
  SetHelpContext(792);
}

void TCursorWindowFrame::DoLoad(TMemIniFile& ini) {
  const bool value =
      ini.ReadBool(kCursorWindowSection, kAutoDigitCountKey, TValueCollection::GetDefaultAutoDigitCount());
  // A reset keeps the earlier reference values, so the reset value counts as a change that can be
  // applied or cancelled.
  if (!IsResetting()) FOriginalAutoDigitCount = FCurrentAutoDigitCount = value;
  chkAutoDigitCount->setChecked(value);
}

void TCursorWindowFrame::DoSave(TMemIniFile& ini) {
  ini.WriteBool(kCursorWindowSection, kAutoDigitCountKey, chkAutoDigitCount->isChecked());
}

// Modified compares with the loaded value, CanApply with the last applied one. Loaded on, switched
// off and applied, the box is modified but has nothing left to apply.
void TCursorWindowFrame::UpdateState() {
  SetModified(chkAutoDigitCount->isChecked() != FOriginalAutoDigitCount);
  SetCanApply(chkAutoDigitCount->isChecked() != FCurrentAutoDigitCount);
}

void TCursorWindowFrame::Apply() {
  FCurrentAutoDigitCount = chkAutoDigitCount->isChecked();
  TValueCollection::SetDefaultAutoDigitCount(FCurrentAutoDigitCount);
  TSettingsFrame::Apply();
}

// Applying the loaded value again undoes any Apply made since the window opened.
void TCursorWindowFrame::Cancel() {
  chkAutoDigitCount->setChecked(FOriginalAutoDigitCount);
  Apply();
  TSettingsFrame::Cancel();
}

TStdMeasurementsFrame::TStdMeasurementsFrame(const QString& iniSection, TStdMeasurements defaults,
                                             TStdMeasurements notAllowed, QWidget* parent)
    : TSettingsFrame(parent),
      FIniSection(iniSection),
      FStdMeasurementsDefault(defaults),
      FNotAllowedMeasurements(notAllowed) {
  lvMeasurements = new QTreeWidget;
  lvMeasurements->setObjectName(QStringLiteral("lvMeasurements"));
  lvMeasurements->setColumnCount(1);
  lvMeasurements->setHeaderLabels({UIString(KXID_MEASUREMENT)});
  lvMeasurements->setRootIsDecorated(false);
  lvMeasurements->header()->setSectionResizeMode(QHeaderView::Stretch);
  const TImageList* images = GlyphImages();
  for (int32_t i = 0; i < kStdMeasurementCount; ++i) {
    const auto member = TStdMeasurement(i);
    // An excluded measurement gets no row, so the user cannot tick it.
    if (FNotAllowedMeasurements & SetOf(member)) continue;
    auto* row = new QTreeWidgetItem(lvMeasurements, {StdMeasurementCaption(member)});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Unchecked);
    // Row positions and member numbers part ways once members are left out: in the meter's list,
    // which omits 0 to 6, the first row carries 7.
    row->setData(0, Qt::UserRole, i);
    const int32_t image = StdMeasurementImageIndex(member);
    if (images && image >= 0 && image < images->Count()) row->setIcon(0, QPixmap::fromImage(images->Image(image)));
  }
  setWidget(lvMeasurements);
  // Connected after the rows are filled, so setting them up does not count as the user's edits.
  connect(lvMeasurements, &QTreeWidget::itemChanged, this, &TStdMeasurementsFrame::MeasurementCheckChange);
}

void TStdMeasurementsFrame::ShowMeasurementChecks() {
  // Setting a check state emits itemChanged, which would run MeasurementCheckChange for the rows
  // while they are only being brought in line with FMeasurements.
  const QSignalBlocker block(lvMeasurements);
  for (int32_t i = 0; i < lvMeasurements->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lvMeasurements->topLevelItem(i);
    const uint64_t bit = uint64_t{1} << row->data(0, Qt::UserRole).toInt();
    row->setCheckState(0, FMeasurements & bit ? Qt::Checked : Qt::Unchecked);
  }
}

// Changes just the bit of the row's member: with 0x180 set, unticking member 7 leaves 0x100.
void TStdMeasurementsFrame::MeasurementCheckChange(QTreeWidgetItem* item) {
  const uint64_t bit = uint64_t{1} << item->data(0, Qt::UserRole).toInt();
  if (item->checkState(0) == Qt::Checked)
    FMeasurements |= bit;
  else
    FMeasurements &= ~bit;
  UpdateState();
}

void TStdMeasurementsFrame::DoLoad(TMemIniFile& ini) {
  FMeasurements = IniReadStdMeasurements(ini, FIniSection, FStdMeasurementsDefault);
  if (!IsResetting()) FOriginalMeasurements = FAppliedMeasurements = FMeasurements;
  ShowMeasurementChecks();
}

void TStdMeasurementsFrame::DoSave(TMemIniFile& ini) {
  IniWriteStdMeasurements(ini, FIniSection, FMeasurements, FNotAllowedMeasurements);
}

void TStdMeasurementsFrame::UpdateState() {
  SetModified(FMeasurements != FOriginalMeasurements);
  SetCanApply(FMeasurements != FAppliedMeasurements);
}

// The applied set is recorded after ApplyMeasurements returns, so if that throws, the change still
// counts as not applied.
void TStdMeasurementsFrame::Apply() {
  ApplyMeasurements(FMeasurements);
  FAppliedMeasurements = FMeasurements;
  TSettingsFrame::Apply();
}

// Goes through Apply so that the target's default returns to the loaded set as well, even after an
// earlier Apply.
void TStdMeasurementsFrame::Cancel() {
  FMeasurements = FOriginalMeasurements;
  Apply();
  TSettingsFrame::Cancel();
}

// Nothing is excluded here, so every standard measurement gets a row.
TCursorWindowStdMeasurementsFrame::TCursorWindowStdMeasurementsFrame(QWidget* parent)
    : TStdMeasurementsFrame(QStringLiteral("CursorWindowMeasurements"),
                            SetOf(smMaxMinMin) | SetOf(smRMS) | SetOf(smFrequency), 0, parent) {
  SetHelpContext(793);
}

void TCursorWindowStdMeasurementsFrame::ApplyMeasurements(TStdMeasurements set) {
  TValueCollection::SetDefaultStdMeasurements(set);
}

TMeterStdMeasurementsFrame::TMeterStdMeasurementsFrame(QWidget* parent)
    : TStdMeasurementsFrame(QStringLiteral("MeterMeasurements"), SetOf(smRMS) | SetOf(smMean), kCursorOnlyMeasurements,
                            parent) {
  SetHelpContext(796);
}

void TMeterStdMeasurementsFrame::ApplyMeasurements(TStdMeasurements set) { SetDefaultMeterStdMeasurements(set); }
