/*
 * Shows the application-wide options in widgets and moves them between the INI and the page.
 * FOriginalSettings holds what was loaded, while FCurrentSettings starts equal to it and takes
 * over the icon size and object tree choice at each Apply. The other options stay in their widgets
 * until DoSave writes them. Signals of most widgets lead to UpdateState, which compares the
 * widgets with both copies to tell whether there is something to save and something to apply.
 * Cancel shows the original values again and applies them.
 */
#include "services/settingspages/app_general_frame.h"

#include "core/resources/app_folders.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/speed_button_glyphs.h"
#include "coregui/uibase/dialog_presenter.h"
#include "services/settingspages/settings_page_captions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString kGeneralSection = QStringLiteral("ApplicationGeneral");
const QString kAutoFilesSection = QStringLiteral("AutoFiles");
constexpr int32_t kGeneralHelpContext = 786;
constexpr int32_t kLeastIconSize = 8;
constexpr int32_t kLargestIconSize = 256;
// The order has to match the values of TShowObjectTree, because the combo box index is cast to
// that type and back.
constexpr uint32_t kShowObjectTreeTextIds[] = {KXID_ALWAYS, KXID_ALWAYS_FILE_OVERRIDES, KXID_NEVER_FILE_OVERRIDES,
                                               KXID_START_NEVER};

// An entry missing from the INI gets the default given here, not the one in the struct: the icon
// size becomes 24, not 16. The size is not checked against the limits at this point.
TAppGeneralSettings ReadAppGeneral(const TMemIniFile& ini) {
  TAppGeneralSettings s;
  s.bAllowMultipleInstances = ini.ReadBool(kGeneralSection, QStringLiteral("Multiple instances"), false);
  s.nIconSize = ini.ReadInteger(kGeneralSection, QStringLiteral("IconSize"), 24);
  s.bAdvancedMode = ini.ReadBool(kGeneralSection, QStringLiteral("AdvancedMode"), true);
  s.bAppendCommandLine = ini.ReadBool(kGeneralSection, QStringLiteral("Use default command line"), false);
  s.sCommandLine = ini.ReadString(kGeneralSection, QStringLiteral("Default command line"), QString());
  s.ShowObjectTree = ReadShowObjectTree(ini);
  s.bAutoSaveDesktop = ini.ReadBool(kAutoFilesSection, QStringLiteral("AutoSaveDesktop"), false);
  s.bAutoLoadLastAutoSavedDesktop =
      ini.ReadBool(kAutoFilesSection, QStringLiteral("AutoLoadLastAutoSavedDesktop"), false);
  return s;
}

}  // namespace

// Blanks around the number are accepted, so " 48 " gives 48. "48px", an empty text, 7 and 257 give
// none.
std::optional<int32_t> IconSizeFromText(const QString& text) {
  bool ok = false;
  const int32_t size = text.trimmed().toInt(&ok);
  if (!ok || size < kLeastIconSize || size > kLargestIconSize) return std::nullopt;
  return size;
}

TAppGeneralFrame::TAppGeneralFrame(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  chkAllowMultipleInstances = new QCheckBox(UIString(KXID_ALLOW_MULTIPLE_INSTANCES), page);
  chkAdvancedMode = new QCheckBox(UIString(KXID_ADVANCED_MODE), page);
  cbIconSize = new QComboBox(page);
  cbIconSize->setEditable(true);
  for (int32_t size : {16, 24, 32, 48, 64, 80, 96}) cbIconSize->addItem(QString::number(size));
  chkAppendCommandLine = new QCheckBox(CaptionWithColon(KXID_APPEND_DEFAULT_COMMAND_LINE), page);
  edtCommandLine = new QLineEdit(page);
  btSelectFolder = new QToolButton(page);
  btSelectFolder->setIcon(GlyphOpen());
  cbShowObjectTree = new QComboBox(page);
  for (uint32_t id : kShowObjectTreeTextIds) cbShowObjectTree->addItem(UIString(id));
  chkAutoSaveDesktop = new QCheckBox(UIString(KXID_AUTO_SAVE_DESKTOP), page);
  chkAutoLoadLastAutoSavedDesktop = new QCheckBox(UIString(KXID_AUTO_LOAD_LAST_DESKTOP), page);
  // Disabled boxes still show the loaded state and DoSave writes that state back, so the stored
  // choices survive while automatic files are unavailable.
  const bool autoFiles = GetAppFolders().AutoFilesAvailable();
  chkAutoSaveDesktop->setEnabled(autoFiles);
  chkAutoLoadLastAutoSavedDesktop->setEnabled(autoFiles);

  grid->addWidget(chkAllowMultipleInstances, 0, 0, 1, 3);
  grid->addWidget(chkAdvancedMode, 1, 0, 1, 3);
  grid->addWidget(new QLabel(CaptionWithColon(KXID_ICON_SIZE), page), 2, 0);
  grid->addWidget(cbIconSize, 2, 1);
  grid->addWidget(chkAppendCommandLine, 3, 0, 1, 3);
  grid->addWidget(edtCommandLine, 4, 0, 1, 2);
  grid->addWidget(btSelectFolder, 4, 2);
  grid->addWidget(new QLabel(UIString(KXID_SHOW_OBJECT_TREE), page), 5, 0);
  grid->addWidget(cbShowObjectTree, 5, 1);
  grid->addWidget(chkAutoSaveDesktop, 6, 0, 1, 3);
  grid->addWidget(chkAutoLoadLastAutoSavedDesktop, 7, 0, 1, 3);
  grid->setRowStretch(8, 1);
  grid->setColumnStretch(1, 1);
  setWidget(page);
  setWidgetResizable(true);
  SetHelpContext(kGeneralHelpContext);

  // Signals are connected after all widgets exist and are filled. Adding the first item to a combo
  // box already changes its index, and UpdateState reads every one of these option widgets. These
  // two boxes use clicked, which setChecked does not emit, so Show() does not mark the page
  // modified through them.
  for (QCheckBox* box : {chkAllowMultipleInstances, chkAdvancedMode})
    connect(box, &QCheckBox::clicked, this, [this] { SetModified(true); });
  for (QCheckBox* box : {chkAppendCommandLine, chkAutoSaveDesktop, chkAutoLoadLastAutoSavedDesktop})
    connect(box, &QCheckBox::toggled, this, [this] { UpdateState(); });
  connect(cbIconSize, &QComboBox::editTextChanged, this, [this] { UpdateState(); });
  connect(cbShowObjectTree, &QComboBox::currentIndexChanged, this, [this] { UpdateState(); });
  connect(edtCommandLine, &QLineEdit::textChanged, this, [this] { UpdateState(); });
  connect(btSelectFolder, &QToolButton::clicked, this, &TAppGeneralFrame::SelectFile);
}

void TAppGeneralFrame::Show(const TAppGeneralSettings& settings) {
  chkAllowMultipleInstances->setChecked(settings.bAllowMultipleInstances);
  chkAdvancedMode->setChecked(settings.bAdvancedMode);
  // A listed size also becomes the selected entry of the drop-down list. One that is not listed,
  // such as 40, appears as edit text only.
  const int32_t entry = cbIconSize->findText(QString::number(settings.nIconSize));
  if (entry >= 0) cbIconSize->setCurrentIndex(entry);
  cbIconSize->setEditText(QString::number(settings.nIconSize));
  chkAppendCommandLine->setChecked(settings.bAppendCommandLine);
  edtCommandLine->setText(settings.sCommandLine);
  cbShowObjectTree->setCurrentIndex(settings.ShowObjectTree);
  chkAutoSaveDesktop->setChecked(settings.bAutoSaveDesktop);
  chkAutoLoadLastAutoSavedDesktop->setChecked(settings.bAutoLoadLastAutoSavedDesktop);
}

void TAppGeneralFrame::DoLoad(TMemIniFile& ini) {
  const TAppGeneralSettings settings = ReadAppGeneral(ini);
  // Both copies are set before Show(), whose signals already compare against them. During a reset
  // they are left alone, so that values differing from the loaded ones count as changes.
  if (!IsResetting()) FOriginalSettings = FCurrentSettings = settings;
  Show(settings);
}

void TAppGeneralFrame::DoSave(TMemIniFile& ini) {
  ini.WriteBool(kGeneralSection, QStringLiteral("Multiple instances"), chkAllowMultipleInstances->isChecked());
  // While the typed size is not valid, nothing is written and the stored entry stays as it was.
  if (const std::optional<int32_t> size = IconSizeFromText(cbIconSize->currentText()))
    ini.WriteInteger(kGeneralSection, QStringLiteral("IconSize"), *size);
  ini.WriteBool(kGeneralSection, QStringLiteral("AdvancedMode"), chkAdvancedMode->isChecked());
  ini.WriteBool(kGeneralSection, QStringLiteral("Use default command line"), chkAppendCommandLine->isChecked());
  ini.WriteString(kGeneralSection, QStringLiteral("Default command line"), edtCommandLine->text());
  WriteShowObjectTree(TShowObjectTree(cbShowObjectTree->currentIndex()), ini);
  ini.WriteBool(kAutoFilesSection, QStringLiteral("AutoSaveDesktop"), chkAutoSaveDesktop->isChecked());
  ini.WriteBool(kAutoFilesSection, QStringLiteral("AutoLoadLastAutoSavedDesktop"),
                chkAutoLoadLastAutoSavedDesktop->isChecked());
}

// An invalid size leaves the last applied one in force, while the object tree choice is taken over
// regardless. Both are stored before the base class runs, so code reached from there sees the new
// values through CurrentIconSize() and CurrentShowObjectTree(). UpdateState then finds no
// difference left to apply.
void TAppGeneralFrame::Apply() {
  if (const std::optional<int32_t> size = IconSizeFromText(cbIconSize->currentText()))
    FCurrentSettings.nIconSize = *size;
  FCurrentSettings.ShowObjectTree = TShowObjectTree(cbShowObjectTree->currentIndex());
  TSettingsFrame::Apply();
  UpdateState();
}

void TAppGeneralFrame::Cancel() {
  // Apply reads the widgets, so the original values have to be shown first. If 24 was loaded and
  // 32 applied, this sets the current size back to 24.
  Show(FOriginalSettings);
  Apply();
}

// Icon size and object tree are compared with the loaded values, because Apply changes the current
// ones without saving. After 24 was loaded and 32 applied, 32 still differs from 24 and the page
// still counts as modified. For the other options both copies are equal, as Apply does not touch
// them. An invalid size does not count as a change.
bool TAppGeneralFrame::IsModified() const {
  const std::optional<int32_t> size = IconSizeFromText(cbIconSize->currentText());
  return chkAllowMultipleInstances->isChecked() != FCurrentSettings.bAllowMultipleInstances ||
         chkAdvancedMode->isChecked() != FCurrentSettings.bAdvancedMode ||
         chkAppendCommandLine->isChecked() != FCurrentSettings.bAppendCommandLine ||
         chkAutoSaveDesktop->isChecked() != FCurrentSettings.bAutoSaveDesktop ||
         chkAutoLoadLastAutoSavedDesktop->isChecked() != FCurrentSettings.bAutoLoadLastAutoSavedDesktop ||
         edtCommandLine->text() != FCurrentSettings.sCommandLine || (size && *size != FOriginalSettings.nIconSize) ||
         cbShowObjectTree->currentIndex() != FOriginalSettings.ShowObjectTree;
}

void TAppGeneralFrame::UpdateState() {
  SetModified(IsModified());
  const std::optional<int32_t> size = IconSizeFromText(cbIconSize->currentText());
  // Here the last applied values count: once 32 is applied, 32 offers nothing more to apply, but
  // going back to 24 does. An invalid size blocks applying even if the object tree choice has
  // changed.
  SetCanApply(size && (*size != FCurrentSettings.nIconSize ||
                       cbShowObjectTree->currentIndex() != FCurrentSettings.ShowObjectTree));
}

void TAppGeneralFrame::SelectFile() {
  QStringList filters;
  const QStringList parts = FileFilter1.split(QLatin1Char('|'));
  // The filter text alternates descriptions and patterns, and just the descriptions are taken:
  // "A|*.a|B|*.b" gives "A" and "B".
  for (qsizetype i = 0; i < parts.size(); i += 2) filters << parts[i].trimmed();
  QFileDialog dialog(this);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(UIString(KXID_SETTINGS_FILE_EXTENSION));
  const QString current = StripEnclosingQuotes(edtCommandLine->text());
  if (QFileInfo(current).isFile()) dialog.selectFile(current);
  if (!DialogPresenter().ExecuteDialog(dialog) || dialog.selectedFiles().isEmpty()) return;
  // Replaces the whole command line, so /tmp/a.x becomes -l "/tmp/a.x". The quotes keep a path
  // with blanks together, and the text change runs UpdateState.
  edtCommandLine->setText(QStringLiteral("-l \"%1\"").arg(dialog.selectedFiles().first()));
}
