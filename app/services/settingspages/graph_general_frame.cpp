/*
 * Edits the icon size of graphs and two options that ignore reference ranges. DoLoad fills two
 * copies of the values: FOriginal keeps what was loaded, for Cancel, and FCurrent follows what was
 * last applied. Every edit runs UpdateState, which compares the widgets with both copies to set
 * the modified and Apply states. Apply writes to the global options, DoSave to the INI file.
 */
#include "services/settingspages/graph_general_frame.h"

#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "graph/base_scales.h"
#include "graph/graph_general_options.h"
#include "services/settingspages/app_general_frame.h"
#include "services/settingspages/settings_page_captions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <optional>

namespace {

const QString kGraphPageSection = QStringLiteral("GraphGeneral");
constexpr int32_t kGraphGeneralHelpContext = 788;

}  // namespace

TSetGraphGeneral::TSetGraphGeneral(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  cbIconSize = new QComboBox(page);
  cbIconSize->setEditable(true);
  // These are suggestions only: the box is editable and takes other sizes as well.
  for (int32_t size : {16, 24, 32, 48, 64, 80, 96}) cbIconSize->addItem(QString::number(size));
  chkIgnoreRefDataRange = new QCheckBox(UIString(KXID_IGNORE_REFERENCE_DATA_RANGE), page);
  chkIgnoreRefBaseRange = new QCheckBox(UIString(KXID_IGNORE_REFERENCE_BASE_RANGE), page);
  grid->addWidget(new QLabel(CaptionWithColon(KXID_ICON_SIZE), page), 0, 0);
  grid->addWidget(cbIconSize, 0, 1);
  grid->addWidget(new QLabel(CaptionWithColon(KXID_FULL_RANGE), page), 1, 0, 1, 3);
  grid->addWidget(chkIgnoreRefDataRange, 2, 1, 1, 2);
  grid->addWidget(chkIgnoreRefBaseRange, 3, 1, 1, 2);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(2, 1);
  setWidget(page);
  setWidgetResizable(true);
  SetHelpContext(kGraphGeneralHelpContext);

  // Connected after the list is filled, because adding the first item already changes the edit
  // text and would run UpdateState too early.
  connect(cbIconSize, &QComboBox::editTextChanged, this, [this] { UpdateState(); });
  for (QCheckBox* box : {chkIgnoreRefDataRange, chkIgnoreRefBaseRange})
    connect(box, &QCheckBox::toggled, this, [this] { UpdateState(); });
}

void TSetGraphGeneral::Show(const TGraphGeneralValues& values) {
  // The text is set even when an entry was found, as a size may be missing from the list. 24
  // selects the second entry; 40 finds none, leaves the selected entry and appears as text only.
  const int32_t entry = cbIconSize->findText(QString::number(values.iconSize));
  if (entry >= 0) cbIconSize->setCurrentIndex(entry);
  cbIconSize->setEditText(QString::number(values.iconSize));
  chkIgnoreRefDataRange->setChecked(values.ignoreRefDataRange);
  chkIgnoreRefBaseRange->setChecked(values.ignoreRefBaseRange);
}

// A reset loads the same way: the empty store gives 24 and the options' present values.
void TSetGraphGeneral::DoLoad(TMemIniFile& ini) {
  TGraphGeneralValues values;
  values.iconSize = ini.ReadInteger(kGraphPageSection, QStringLiteral("IconSize"), 24);
  values.ignoreRefDataRange =
      ini.ReadBool(kGraphPageSection, QStringLiteral("IgnoreRefDataRange"), GraphIgnoreRefDataRange);
  values.ignoreRefBaseRange =
      ini.ReadBool(kGraphPageSection, QStringLiteral("IgnoreRefBaseRange"), ::IgnoreRefBaseRange);
  // Set before Show, whose changes to the widgets run UpdateState at once; it then compares with
  // the new values, not the previous ones.
  FOriginal = FCurrent = values;
  Show(values);
}

void TSetGraphGeneral::DoSave(TMemIniFile& ini) {
  // Text that gives no size leaves the stored size untouched.
  if (const std::optional<int32_t> size = IconSizeFromText(cbIconSize->currentText()))
    ini.WriteInteger(kGraphPageSection, QStringLiteral("IconSize"), *size);
  ini.WriteBool(kGraphPageSection, QStringLiteral("IgnoreRefDataRange"), chkIgnoreRefDataRange->isChecked());
  ini.WriteBool(kGraphPageSection, QStringLiteral("IgnoreRefBaseRange"), chkIgnoreRefBaseRange->isChecked());
}

void TSetGraphGeneral::Apply() {
  // Without a readable size both the global icon size and FCurrent keep their value, so they stay
  // equal.
  if (const std::optional<int32_t> size = IconSizeFromText(cbIconSize->currentText()))
    GraphIconSize = FCurrent.iconSize = *size;
  GraphIgnoreRefDataRange = FCurrent.ignoreRefDataRange = chkIgnoreRefDataRange->isChecked();
  ::IgnoreRefBaseRange = FCurrent.ignoreRefBaseRange = chkIgnoreRefBaseRange->isChecked();
  TSettingsFrame::Apply();
  // Compares again with the updated FCurrent, which turns Apply off.
  UpdateState();
}

// Applying FOriginal also undoes earlier uses of Apply and makes both copies equal again.
void TSetGraphGeneral::Cancel() {
  Show(FOriginal);
  Apply();
}

bool TSetGraphGeneral::DiffersFrom(const TGraphGeneralValues& values) const {
  const std::optional<int32_t> size = IconSizeFromText(cbIconSize->currentText());
  // An unreadable size counts as no difference, so half-typed text alone does not enable Apply.
  return (size && *size != values.iconSize) || chkIgnoreRefDataRange->isChecked() != values.ignoreRefDataRange ||
         chkIgnoreRefBaseRange->isChecked() != values.ignoreRefBaseRange;
}

void TSetGraphGeneral::UpdateState() {
  // Loaded with 24 and changed to 48, the page is modified and can apply. After Apply, FCurrent is
  // 48 and FOriginal still 24: it stays modified but has nothing to apply.
  SetModified(DiffersFrom(FOriginal));
  SetCanApply(DiffersFrom(FCurrent));
}
