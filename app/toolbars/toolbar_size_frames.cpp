/*
 * Shows and edits a toolbar's icon and text size, and on the instrument page the quick-setup
 * switch. Each value exists three times: in its control, as the original from loading, and as the
 * current one last applied, which the getters return. A change in a control runs
 * CheckModifiedAndCanApply, which compares the control with the other two through virtual methods,
 * so the instrument page adds its check box to the same test. Apply copies controls to current
 * values, and Cancel puts the originals back and applies them.
 */
#include "toolbars/toolbar_size_frames.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace {

constexpr int32_t kPageStandardIconSizes[] = {16, 24, 32, 48, 64, 80, 96};
constexpr int32_t kPageDefaultIconSize = 24, kPageDefaultTextSize = 100;
const QString kPageToolbarsSection = QStringLiteral("Toolbars");
const QString kShowQuickSetupKey = QStringLiteral("InstrumentShowQuickSetup");

}  // namespace

TToolbarSizeFrame::TToolbarSizeFrame(const QString& typePrefix, QWidget* parent)
    : TSettingsFrame(parent), FTypePrefix(typePrefix), FPage(new QWidget) {
  auto* layout = new QFormLayout(FPage);
  FIconSize = new QComboBox(FPage);
  FIconSize->setEditable(true);
  FIconSize->setMaxVisibleItems(15);
  for (int32_t size : kPageStandardIconSizes) FIconSize->addItem(QString::number(size));
  FTextSize = new QSpinBox(FPage);
  FTextSize->setRange(25, 500);
  FTextSize->setSingleStep(10);
  FTextSize->setValue(kPageDefaultTextSize);
  FTextSize->setSuffix(QStringLiteral("%"));
  layout->addRow(UIString(KXID_ICON_SIZE) + QLatin1Char(':'), FIconSize);
  layout->addRow(UIString(KXID_TEXT_SIZE) + QLatin1Char(':'), FTextSize);
  // Hands the page, created without a parent, to the scroll area, which owns it from here on.
  setWidget(FPage);
  setWidgetResizable(true);
  // Connected after the controls are filled, because adding the first item and setting the text
  // size would already send these signals.
  connect(FIconSize, &QComboBox::currentTextChanged, this, [this] { CheckModifiedAndCanApply(); });
  connect(FTextSize, &QSpinBox::valueChanged, this, [this] { CheckModifiedAndCanApply(); });
}

bool TToolbarSizeFrame::ParsedIconSize(int32_t& size) const {
  bool ok = false;
  // Blanks around the number are accepted, so " 24 " gives 24, but "24px" fails. On failure size
  // is 0, so callers must test the result before using it.
  size = FIconSize->currentText().trimmed().toInt(&ok);
  return ok;
}

void TToolbarSizeFrame::ShowSizes(int32_t icon, int32_t text) {
  // A listed size such as 24 is selected in the list; another, such as 40, is put in as typed
  // text.
  const int index = FIconSize->findText(QString::number(icon));
  if (index >= 0)
    FIconSize->setCurrentIndex(index);
  else
    FIconSize->setEditText(QString::number(icon));
  FTextSize->setValue(text);
}

bool TToolbarSizeFrame::IsModified() const {
  int32_t icon = 0;
  // A box without a number does not count as a changed icon size; the text size alone then
  // decides.
  if (ParsedIconSize(icon) && icon != FOriginalIconSize) return true;
  return FTextSize->value() != FOriginalTextSize;
}

bool TToolbarSizeFrame::HasUnappliedChanges() const {
  int32_t icon = 0;
  if (ParsedIconSize(icon) && icon != FCurrentIconSize) return true;
  return FTextSize->value() != FCurrentTextSize;
}

void TToolbarSizeFrame::CheckModifiedAndCanApply() {
  SetModified(IsModified());
  int32_t icon = 0;
  // Applying needs a readable icon size, being modified does not: with "abc" in the box and the
  // text size moved from 100 to 120, the page is modified but cannot be applied.
  SetCanApply(ParsedIconSize(icon) && HasUnappliedChanges());
}

void TToolbarSizeFrame::DoLoad(TMemIniFile& ini) {
  const int32_t icon =
      ini.ReadInteger(kPageToolbarsSection, FTypePrefix + QStringLiteral(" toolbar icon size"), kPageDefaultIconSize);
  const int32_t text =
      ini.ReadInteger(kPageToolbarsSection, FTypePrefix + QStringLiteral(" toolbar text size"), kPageDefaultTextSize);
  // During a reset the originals and current values stay, so the values then shown count as
  // changes against them.
  if (!IsResetting()) {
    FOriginalIconSize = FCurrentIconSize = icon;
    FOriginalTextSize = FCurrentTextSize = text;
  }
  // Comes after the baselines are set, as changing the controls already compares against them. The
  // check that follows is still needed, since controls that keep their value send no signal.
  ShowSizes(icon, text);
  CheckModifiedAndCanApply();
}

void TToolbarSizeFrame::DoSave(TMemIniFile& ini) {
  int32_t icon = 0;
  // Without a number the key is not written, so the INI keeps the icon size it had.
  if (ParsedIconSize(icon))
    ini.WriteInteger(kPageToolbarsSection, FTypePrefix + QStringLiteral(" toolbar icon size"), icon);
  ini.WriteInteger(kPageToolbarsSection, FTypePrefix + QStringLiteral(" toolbar text size"), FTextSize->value());
}

void TToolbarSizeFrame::Apply() {
  int32_t icon = 0;
  // Without a number the last applied icon size stays in force. The current values are set before
  // the base class applies, so code reached from there gets the new sizes from the getters.
  if (ParsedIconSize(icon)) FCurrentIconSize = icon;
  FCurrentTextSize = FTextSize->value();
  TSettingsFrame::Apply();
}

void TToolbarSizeFrame::Cancel() {
  // The owner goes back to the sizes of load time.
  ShowSizes(FOriginalIconSize, FOriginalTextSize);
  // A virtual call: on the instrument page it runs that class's Apply, which also takes over the
  // check box.
  Apply();
  TSettingsFrame::Cancel();
}

TToolbarSizeInstrumentFrame::TToolbarSizeInstrumentFrame(QWidget* parent)
    : TToolbarSizeFrame(QStringLiteral("Instrument"), parent) {
  SetHelpContext(802);
  FShowQuickSetup = new QCheckBox(UIString(KXID_SHOW_QUICK_SETUP), Page());
  // The cast holds because the base constructor has given the page a form layout.
  static_cast<QFormLayout*>(Page()->layout())->addRow(FShowQuickSetup);
  connect(FShowQuickSetup, &QCheckBox::toggled, this, [this] { CheckModifiedAndCanApply(); });
}

bool TToolbarSizeInstrumentFrame::IsModified() const {
  return TToolbarSizeFrame::IsModified() || FShowQuickSetup->isChecked() != FOriginalShowQuickSetup;
}

bool TToolbarSizeInstrumentFrame::HasUnappliedChanges() const {
  return TToolbarSizeFrame::HasUnappliedChanges() || FShowQuickSetup->isChecked() != FCurrentShowQuickSetup;
}

void TToolbarSizeInstrumentFrame::DoLoad(TMemIniFile& ini) {
  const bool show = ini.ReadBool(kPageToolbarsSection, kShowQuickSetupKey, true);
  if (!IsResetting()) FOriginalShowQuickSetup = FCurrentShowQuickSetup = show;
  // Check box and baseline are set before the base class loads, because its closing check calls
  // this class's overrides and needs both in place.
  FShowQuickSetup->setChecked(show);
  TToolbarSizeFrame::DoLoad(ini);
}

void TToolbarSizeInstrumentFrame::DoSave(TMemIniFile& ini) {
  ini.WriteBool(kPageToolbarsSection, kShowQuickSetupKey, FShowQuickSetup->isChecked());
  TToolbarSizeFrame::DoSave(ini);
}

void TToolbarSizeInstrumentFrame::Apply() {
  FCurrentShowQuickSetup = FShowQuickSetup->isChecked();
  TToolbarSizeFrame::Apply();
}

void TToolbarSizeInstrumentFrame::Cancel() {
  // Must come before the base Cancel, which calls Apply and would otherwise take over the check
  // box as the user left it.
  FShowQuickSetup->setChecked(FOriginalShowQuickSetup);
  TToolbarSizeFrame::Cancel();
}
