/*
 * Lets the user choose between the default automatic save folder and one of their own. The widgets
 * hold the state being edited, and UpdateState compares it with FCurrentSettings after each change
 * to set the modified and apply flags. FOriginalSettings keeps what the last plain load read, so
 * Cancel can return to it even after Apply has moved FCurrentSettings on.
 */
#include "services/settingspages/data_collector_frame.h"

#include "core/resources/data_collector_folder.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/speed_button_glyphs.h"
#include "coregui/uibase/dialog_presenter.h"
#include "services/settingspages/settings_page_captions.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

const QString kDataCollectorSection = QStringLiteral("DataCollector");
const QString kUseUserAutoSavePathKey = QStringLiteral("UseUserAutoSavePath");
const QString kUserAutoSavePathKey = QStringLiteral("UserAutoSavePath");
constexpr int32_t kDataCollectorHelpContext = 1105;

}  // namespace

TDataCollectorFrame::TDataCollectorFrame(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  rbAutoSavePathDefault =
      new QRadioButton(UIString(KXID_DEFAULT_SETTINGS) + QStringLiteral(": ") + DefaultAutoSavePath(), page);
  rbAutoSavePathUser = new QRadioButton(CaptionWithColon(KXID_USER_DEFINED), page);
  edtUserAutoSavePath = new QLineEdit(page);
  btSelectUserAutoSavePath = new QToolButton(page);
  btSelectUserAutoSavePath->setIcon(GlyphOpen());
  grid->addWidget(new QLabel(CaptionWithColon(KXID_AUTOMATIC_SAVE_FOLDER), page), 0, 0, 1, 2);
  grid->addWidget(rbAutoSavePathDefault, 1, 0, 1, 2);
  grid->addWidget(rbAutoSavePathUser, 2, 0, 1, 2);
  grid->addWidget(edtUserAutoSavePath, 3, 0);
  grid->addWidget(btSelectUserAutoSavePath, 3, 1);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(0, 1);
  // The scroll area takes ownership of the page, which was created without a parent.
  setWidget(page);
  setWidgetResizable(true);
  SetHelpContext(kDataCollectorHelpContext);

  // Switching the choice toggles both buttons, so UpdateState runs twice; it works everything out
  // from the widgets, so the repeat changes nothing.
  for (QRadioButton* button : {rbAutoSavePathDefault, rbAutoSavePathUser})
    connect(button, &QRadioButton::toggled, this, [this] { UpdateState(); });
  connect(edtUserAutoSavePath, &QLineEdit::textChanged, this, [this] { UpdateState(); });
  connect(btSelectUserAutoSavePath, &QToolButton::clicked, this, &TDataCollectorFrame::SelectUserAutoSavePath);
}

void TDataCollectorFrame::ShowDataCollectorSettings(const TDataCollectorFrameSettings& settings) {
  (settings.bUseUserAutoSavePath ? rbAutoSavePathUser : rbAutoSavePathDefault)->setChecked(true);
  edtUserAutoSavePath->setText(settings.sUserAutoSavePath);
  // Needed because the widgets emit no signal when they already show these values, while the
  // settings compared against may have changed.
  UpdateState();
}

TDataCollectorFrameSettings TDataCollectorFrame::Shown() const {
  return {rbAutoSavePathUser->isChecked(), edtUserAutoSavePath->text()};
}

void TDataCollectorFrame::DoLoad(TMemIniFile& ini) {
  const TDataCollectorFrameSettings settings{ini.ReadBool(kDataCollectorSection, kUseUserAutoSavePathKey, false),
                                             ini.ReadString(kDataCollectorSection, kUserAutoSavePathKey, QString())};
  // Set before the values are shown, as UpdateState compares with them. On a reset they stay, so
  // the defaults count as a change that can be applied.
  if (!IsResetting()) FOriginalSettings = FCurrentSettings = settings;
  ShowDataCollectorSettings(settings);
}

void TDataCollectorFrame::DoSave(TMemIniFile& ini) {
  ini.WriteBool(kDataCollectorSection, kUseUserAutoSavePathKey, rbAutoSavePathUser->isChecked());
  // The folder is stored even while the default is chosen, so it is there again when the user
  // switches back.
  ini.WriteString(kDataCollectorSection, kUserAutoSavePathKey, edtUserAutoSavePath->text());
}

// The text counts only while the user's folder is chosen. With the default stored and still
// selected, typing a path is no change.
bool TDataCollectorFrame::IsAutoSavePathChanged() const {
  return rbAutoSavePathUser->isChecked() != FCurrentSettings.bUseUserAutoSavePath ||
         (rbAutoSavePathUser->isChecked() && edtUserAutoSavePath->text() != FCurrentSettings.sUserAutoSavePath);
}

// The default folder is accepted without a look at the disk; the user's folder must be an existing
// directory and not empty.
bool TDataCollectorFrame::IsAutoSavePathUsable() const {
  return rbAutoSavePathDefault->isChecked() ||
         (!edtUserAutoSavePath->text().isEmpty() && QFileInfo(edtUserAutoSavePath->text()).isDir());
}

void TDataCollectorFrame::UpdateState() {
  SetModified(IsAutoSavePathChanged());
  // A path still being typed marks the page modified, but it can't be applied until it names a
  // directory.
  SetCanApply(IsAutoSavePathChanged() && IsAutoSavePathUsable());
}

void TDataCollectorFrame::SelectUserAutoSavePath() {
  QFileDialog dialog(this, UIString(KXID_SELECT_FOLDER), edtUserAutoSavePath->text());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::Accept, UIString(KXID_OK));
  if (!edtUserAutoSavePath->text().isEmpty()) dialog.selectFile(edtUserAutoSavePath->text());
  if (!DialogPresenter().ExecuteDialog(dialog) || dialog.selectedFiles().isEmpty()) return;
  const QString folder = dialog.selectedFiles().first();
  // Setting the text emits textChanged, which runs UpdateState, so no further call is needed.
  if (QFileInfo(folder).isDir()) edtUserAutoSavePath->setText(folder);
}

void TDataCollectorFrame::Apply() {
  // The shown values become the new basis for comparison, so the UpdateState below clears both
  // flags.
  FCurrentSettings = Shown();
  TSettingsFrame::Apply();
  UpdateState();
}

void TDataCollectorFrame::Cancel() {
  ShowDataCollectorSettings(FOriginalSettings);
  Apply();
}
