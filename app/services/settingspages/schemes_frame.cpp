/*
 * Manages a sorted list of named schemes in which the integer tag of each entry, not its position
 * or text, tells what kind it is. Names, captions and indexes are converted through that tag. A
 * user's choice goes through ChooseScheme to SetSchemeIndex and then SchemeChanged, while
 * selections by code stop at SetSchemeIndex. The index and name are also remembered outside the
 * combo box, which is held by a guarded pointer and may be destroyed before the page. Standard
 * schemes have to be added before FillStandardSchemes puts them in the list.
 */
#include "services/settingspages/schemes_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/values/text_format.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QChar kSpecialMark(0x7F);

}  // namespace

TSchemesFrame::TSchemesFrame(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FClientArea = new QWidget(page);
  FClientArea->setObjectName(QStringLiteral("ClientArea"));
  layout->addWidget(FClientArea, 1);
  pnlBottom = new QWidget(page);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  FBottomLayout = new QVBoxLayout(pnlBottom);
  FBottomLayout->setContentsMargins(8, 6, 8, 6);
  auto* row = new QGridLayout;
  lblScheme = new QLabel(UIString(KXID_SIGNAL_SCHEME) + QLatin1Char(':'), pnlBottom);
  cbSchemes = new QComboBox(pnlBottom);
  cbSchemes->setObjectName(QStringLiteral("cbSchemes"));
  btSaveAs = new QPushButton(UIString(KXID_SAVE_AS) + QStringLiteral("..."), pnlBottom);
  btSaveAs->setObjectName(QStringLiteral("btSaveAs"));
  btDelete = new QPushButton(UIString(KXID_DELETE), pnlBottom);
  btDelete->setObjectName(QStringLiteral("btDelete"));
  row->addWidget(lblScheme, 0, 0);
  row->addWidget(cbSchemes, 1, 0);
  row->addWidget(btSaveAs, 1, 1);
  row->addWidget(btDelete, 1, 2);
  row->setColumnStretch(0, 1);
  FBottomLayout->addLayout(row);
  pnlBottom->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  pnlBottom->setFixedHeight(61);
  layout->addWidget(pnlBottom);
  setWidget(page);
  // The activated signal comes from user interaction alone, so setCurrentIndex in SetSchemeIndex
  // does not lead back into ChooseScheme.
  connect(cbSchemes, &QComboBox::activated, this, &TSchemesFrame::ChooseScheme);
  // The leading mark makes this name satisfy IsSpecialSchemeName; the caption is what the list
  // shows.
  SetIniModifiedScheme(QString(kSpecialMark) + QStringLiteral("Unsaved"), UIString(KXID_UNSAVED_SCHEME));
}

QComboBox* TSchemesFrame::SchemesBox() const { return cbSchemes; }

// The two lists run in parallel, and a scheme's position in them becomes part of its tag.
// Reordering them after the list is filled would make tags point at other schemes.
void TSchemesFrame::AddStandardScheme(const QString& name, const QString& caption) {
  FStandardSchemeNames.append(name);
  FStandardSchemeCaptions.append(caption);
}

void TSchemesFrame::SetIniModifiedScheme(const QString& name, const QString& caption) {
  FIniModifiedSchemeName = name;
  FIniModifiedSchemeCaption = caption;
}

// Equal captions go after those already there, as the comparison ignores case and passes over
// equals. With index 2 remembered, an insertion at 1 or 2 makes it 3.
int32_t TSchemesFrame::InsertSorted(const QString& caption, int32_t tag) {
  if (!cbSchemes) return -1;
  int32_t index = 0;
  while (index < cbSchemes->count() && cbSchemes->itemText(index).compare(caption, Qt::CaseInsensitive) <= 0) ++index;
  cbSchemes->insertItem(index, caption, tag);
  // An insertion before the selection moves it; the remembered index follows.
  if (index <= FBackupSchemeIndex) ++FBackupSchemeIndex;
  return index;
}

void TSchemesFrame::FillStandardSchemes() {
  if (!cbSchemes) return;
  cbSchemes->clear();
  // Reset before inserting, so that InsertSorted does not shift an index belonging to the old
  // contents. The caller has to select an entry afterwards.
  FBackupSchemeIndex = -1;
  for (int32_t i = 0; i < FStandardSchemeCaptions.size(); ++i)
    InsertSorted(FStandardSchemeCaptions[i], kStandardTag + i);
}

int32_t TSchemesFrame::AddIniModifiedItem() { return InsertSorted(FIniModifiedSchemeCaption, kUnsavedTag); }

int32_t TSchemesFrame::AddUserScheme(const QString& name) { return InsertSorted(name, kUserTag); }

int32_t TSchemesFrame::SchemeIndex() const { return cbSchemes ? cbSchemes->currentIndex() : FBackupSchemeIndex; }

void TSchemesFrame::SetSchemeIndex(int32_t index) {
  if (cbSchemes) cbSchemes->setCurrentIndex(index);
  FBackupSchemeIndex = index;
  FBackupSchemeName = SchemeNameOf(index);
}

// Derived from the tag while the list exists; the remembered name serves once it is gone.
QString TSchemesFrame::SchemeName() const { return cbSchemes ? SchemeNameOf(SchemeIndex()) : FBackupSchemeName; }

void TSchemesFrame::SetSchemeName(const QString& name) { SetSchemeIndex(std::max(IndexOfScheme(name), 0)); }

int32_t TSchemesFrame::SchemeCount() const { return cbSchemes ? cbSchemes->count() : 0; }

// 0 is no entry's tag and stands for a bad index or a missing list. A nonzero result therefore
// also proves that cbSchemes may be dereferenced, which the callers rely on.
int32_t TSchemesFrame::SchemeTagOf(int32_t index) const {
  if (!cbSchemes || index < 0 || index >= cbSchemes->count()) return 0;
  return cbSchemes->itemData(index).toInt();
}

// A user scheme's text is its name. For standard schemes the tag gives the position: tag 5 is
// FStandardSchemeNames[2].
QString TSchemesFrame::SchemeNameOf(int32_t index) const {
  const int32_t tag = SchemeTagOf(index);
  if (tag == kUserTag) return cbSchemes->itemText(index);
  if (tag == kUnsavedTag) return FIniModifiedSchemeName;
  if (tag >= kStandardTag && tag - kStandardTag < FStandardSchemeNames.size())
    return FStandardSchemeNames[tag - kStandardTag];
  return QString();
}

QString TSchemesFrame::SchemeCaptionOf(int32_t index) const {
  return SchemeTagOf(index) ? cbSchemes->itemText(index) : QString();
}

// The unsaved name must match exactly, a standard name in any case. Both are then found by tag,
// because their captions can differ from their names; findData gives -1 if the entry was not
// added.
int32_t TSchemesFrame::IndexOfScheme(const QString& name) const {
  if (!cbSchemes) return -1;
  int32_t tag = 0;
  if (name == FIniModifiedSchemeName)
    tag = kUnsavedTag;
  else if (const int32_t standard = IndexOfStandardScheme(name); standard >= 0)
    tag = kStandardTag + standard;
  if (tag) return cbSchemes->findData(tag);
  // Other names are compared with the text of every entry, so a standard scheme's caption is found
  // here too.
  for (int32_t i = 0; i < cbSchemes->count(); ++i)
    if (cbSchemes->itemText(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TSchemesFrame::ReplaceSchemeItem(int32_t index, const QString& name) {
  if (!SchemeTagOf(index)) return;
  cbSchemes->setItemText(index, name);
  cbSchemes->setItemData(index, kUserTag);
  // The index stays the same but the name behind it has changed, so selecting again refreshes the
  // remembered name.
  if (index == SchemeIndex()) SetSchemeIndex(index);
}

void TSchemesFrame::DeleteSchemeItem(int32_t index) {
  if (!SchemeTagOf(index)) return;
  // Must be read before removeItem, which makes the combo box pick another current entry by
  // itself.
  const bool selected = index == SchemeIndex();
  cbSchemes->removeItem(index);
  // A missing default falls back to the first entry. Otherwise the remembered index follows the
  // shift: deleting entry 1 turns 4 into 3. SchemeChanged is not called here.
  if (selected)
    SetSchemeName(FDefaultSchemeName);
  else if (index < FBackupSchemeIndex)
    --FBackupSchemeIndex;
}

int32_t TSchemesFrame::IndexOfStandardScheme(const QString& name) const {
  for (int32_t i = 0; i < FStandardSchemeNames.size(); ++i)
    if (FStandardSchemeNames[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool TSchemesFrame::IsStandardSchemeCaption(const QString& caption) const {
  return FStandardSchemeCaptions.contains(caption, Qt::CaseInsensitive);
}

bool TSchemesFrame::IsSpecialSchemeName(const QString& name) { return name.size() >= 2 && name[0] == kSpecialMark; }

QString TSchemesFrame::ValidateSchemeName(const QString& name) {
  // Built-in and unsaved names are refused outright, before the question about replacing can be
  // asked.
  if (name.isEmpty() || IsStandardScheme(name) || name == FIniModifiedSchemeName || IsStandardSchemeCaption(name) ||
      name == FIniModifiedSchemeCaption)
    return UIString(KXID_THE_STANDALONE_INSTRUMENTS_ARE_IN);
  bool exists = false;
  for (int32_t i = 0; i < SchemeCount(); ++i)
    exists = exists || SchemeCaptionOf(i).compare(name, Qt::CaseInsensitive) == 0;
  if (!exists) return QString();
  // Yes merely accepts the name; replacing the scheme is left to the caller. Any other answer
  // returns an error text, which refuses the input.
  const int32_t answer = MessageDlgIDs({KXID_ALREADY_IN_LIST, KXID_DO_YOU_WANT_TO_REPLACE_IT},
                                       TMessageKind::Confirmation, Buttons({mbYes, mbNo}), 0, {name}, true, false);
  if (answer == mrYes) return QString();
  return FormatText(UIString(KXID_ALREADY_IN_LIST), {name});
}

bool TSchemesFrame::EditSchemeName(QString& name) {
  TEditForm form(this);
  form.setWindowTitle(UIString(KXID_SAVE_AS));
  form.Edit->setText(name);
  // The call is virtual, so a page that overrides ValidateSchemeName has its own check applied. On
  // cancel, name keeps its old value.
  form.OnValidate = [this](QString& input) { return ValidateSchemeName(input); };
  if (!DialogPresenter().ExecuteDialog(form)) return false;
  name = form.Edit->text();
  return true;
}

void TSchemesFrame::ChooseScheme(int32_t index) {
  SetSchemeIndex(index);
  SchemeChanged();
}

// An override should call this version too, as it updates the remembered selection and the Delete
// button. Deleting is possible for user and unsaved entries, whose tags 1 and 2 lie below
// kStandardTag; the button is also enabled with nothing selected.
void TSchemesFrame::SchemeChanged() {
  FBackupSchemeIndex = SchemeIndex();
  FBackupSchemeName = SchemeName();
  btDelete->setEnabled(SchemeIndex() < 0 || SchemeTagOf(SchemeIndex()) < kStandardTag);
}
