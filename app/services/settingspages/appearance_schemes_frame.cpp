/*
 * Keeps a list of scheme components in step with the base class's scheme list: FSchemes[i] holds
 * the values of list entry i, so an insert or erase in one is matched at the same index in the
 * other. A change from the colour button or check box passes through ModifiableScheme, which
 * decides the component that takes it, then the item setter and ShowScheme. DoLoad builds both
 * lists from the ini file and remembers the selected scheme for Cancel; DoSave writes back the
 * ones that aren't standard. Derived pages supply the component type and the meaning of each item.
 */
#include "services/settingspages/appearance_schemes_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/routines/widget_routines.h"
#include "coregui/uibase/scheme_ini.h"
#include "services/settingspages/color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAppearanceSchemesFrame::TAppearanceSchemesFrame(QWidget* parent) : TSchemesFrame(parent) {
  auto* row = new QGridLayout;
  row->addWidget(new QLabel(UIString(KXID_SCHEME_ITEM) + QLatin1Char(':'), BottomPanel()), 0, 0);
  cbItems = new QComboBox(BottomPanel());
  cbItems->setObjectName(QStringLiteral("cbItems"));
  cbItems->setMaxVisibleItems(15);
  row->addWidget(cbItems, 1, 0);
  FColorBtn = new TColorButton(UIString(KXID_SIGNAL_SINKS), BottomPanel());
  FColorBtn->OnColorChange = [this](TColor color) { ColorButtonColorChange(color); };
  FCheckBox = new QCheckBox(BottomPanel());
  FCheckBox->setObjectName(QStringLiteral("FCheckBox"));
  FCheckBox->hide();
  // QCheckBox emits clicked for the user's action but not for setChecked, so showing an item's
  // value in cbItemsChange doesn't come back here as an edit.
  connect(FCheckBox, &QCheckBox::clicked, this, &TAppearanceSchemesFrame::CheckBoxClick);
  row->addWidget(FColorBtn, 1, 1);
  // Both editors share one grid cell. The check box starts hidden and cbItemsChange shows the one
  // that fits the item's type.
  row->addWidget(FCheckBox, 1, 1);
  row->setColumnStretch(0, 1);
  BottomLayout()->addLayout(row);
  BottomPanel()->setFixedHeight(93);
  // This must name the editor that is visible from the start: cbItemsChange hides whatever it
  // points to without a null test.
  FVisibleModifyControl = FColorBtn;
  // QComboBox emits activated only when the user picks an entry, so code that changes the index or
  // the scheme has to call cbItemsChange itself, as SchemeChanged does.
  connect(cbItems, &QComboBox::activated, this, &TAppearanceSchemesFrame::cbItemsChange);
  connect(SaveAsButton(), &QPushButton::clicked, this, &TAppearanceSchemesFrame::btSaveAsClick);
  connect(DeleteButton(), &QPushButton::clicked, this, &TAppearanceSchemesFrame::btDeleteClick);
}

TAppearanceSchemesFrame::~TAppearanceSchemesFrame() = default;

void TAppearanceSchemesFrame::FillItems() {
  InitSchemeItems();
  const QSignalBlocker block(cbItems);
  cbItems->clear();
  for (const TSchemeItem& item : FSchemeItems) cbItems->addItem(UIString(item.dwKXID));
  // An empty item list leaves index -1, which cbItemsChange ignores. The editor isn't refreshed
  // here; that waits for the next cbItemsChange.
  cbItems->setCurrentIndex(FSchemeItems.isEmpty() ? -1 : 0);
}

QObject* TAppearanceSchemesFrame::CurrentScheme() const {
  const int32_t index = SchemeIndex();
  // The size test matters as well as the sign: the list can be longer than FSchemes for a while,
  // as in DoLoad between the clear and the refill.
  return index >= 0 && size_t(index) < FSchemes.size() ? FSchemes[size_t(index)].get() : nullptr;
}

void TAppearanceSchemesFrame::ShowScheme(QObject&) { SetModified(true); }

void TAppearanceSchemesFrame::SchemeChanged() {
  TSchemesFrame::SchemeChanged();
  if (QObject* scheme = CurrentScheme()) ShowScheme(*scheme);
  // The current item stays the same but its value may differ in the new scheme, so the editor is
  // loaded again.
  cbItemsChange();
}

void TAppearanceSchemesFrame::cbItemsChange() {
  const int32_t index = cbItems->currentIndex();
  if (index < 0 || index >= FSchemeItems.size()) return;
  const QSignalBlocker block(FCheckBox);
  QWidget* wanted = FColorBtn;
  if (FSchemeItems[index].ItemType == itColor) {
    FColorBtn->SetColor(GetItemColor(index));
  } else {
    FCheckBox->setChecked(GetItemChecked(index));
    wanted = FCheckBox;
  }
  // Two neighbouring items of the same type need only the new value set above, with no hiding and
  // showing.
  if (wanted == FVisibleModifyControl) return;
  FVisibleModifyControl->hide();
  wanted->show();
  FVisibleModifyControl = wanted;
}

// Gives the component that an edit may write to. With the unsaved scheme selected it is that one;
// otherwise the unsaved entry is found or created, overwritten with the selected scheme's values
// and selected.
QObject& TAppearanceSchemesFrame::ModifiableScheme() {
  if (IsUnsavedSelected() && CurrentScheme()) return *CurrentScheme();
  // The pointer is taken before the insert below. Inserting moves the unique_ptrs but not the
  // components they own, so it stays valid even when the selected entry shifts from index 1 to 2.
  QObject* selected = CurrentScheme();
  int32_t index = IndexOfScheme(FIniModifiedSchemeName);
  if (index < 0) {
    index = AddIniModifiedItem();
    FSchemes.insert(FSchemes.begin() + index, NewScheme());
  }
  QObject& unsaved = *FSchemes[size_t(index)];
  // An unsaved scheme left from earlier edits loses its values here, since the new edit builds on
  // the selected scheme.
  if (selected) CopyScheme(unsaved, *selected);
  SetSchemeIndex(index);
  // The base version is called on purpose: the override would load the editor again with the old
  // value before the caller has stored the new one.
  TSchemesFrame::SchemeChanged();
  return unsaved;
}

void TAppearanceSchemesFrame::ColorButtonColorChange(TColor color) {
  const int32_t item = cbItems->currentIndex();
  // SetItemColor isn't told which scheme to change, so the modifiable one has to be selected
  // before it is called.
  QObject& scheme = ModifiableScheme();
  SetItemColor(item, color);
  ShowScheme(scheme);
}

void TAppearanceSchemesFrame::CheckBoxClick(bool checked) {
  const int32_t item = cbItems->currentIndex();
  QObject& scheme = ModifiableScheme();
  SetItemChecked(item, checked);
  ShowScheme(scheme);
}

void TAppearanceSchemesFrame::LoadStoredScheme(QObject& scheme, const QString& name, const QString& text) const {
  // A text that can't be read falls through to the standard schemes. A user scheme "Mine" with
  // such a text matches no standard name, so it stays in the list with the default scheme's
  // values.
  if (!text.isEmpty() && ReadComponentText(text, scheme)) return;
  if (!InitStandardScheme(scheme, name)) InitStandardScheme(scheme, FDefaultSchemeName);
}

void TAppearanceSchemesFrame::DoLoad(TMemIniFile& ini) {
  FillStandardSchemes();
  for (const QString& key : ini.ReadSection(FIniSchemeSection)) {
    // A stored key with a standard scheme's name is passed over, so the list doesn't get a second
    // entry of that name.
    if (IsStandardScheme(key)) continue;
    if (!IsSpecialSchemeName(key))
      AddUserScheme(key);
    else if (key == FIniModifiedSchemeName && IndexOfScheme(key) < 0)
      AddIniModifiedItem();
  }
  SetSchemeName(ini.ReadString(FIniSchemeUseSection, FIniUsesItem, FDefaultSchemeName));
  // The components are created only after the list is complete, because adding an entry can shift
  // the others. Walking the finished list gives each component its entry's index.
  FSchemes.clear();
  for (int32_t i = 0; i < SchemeCount(); ++i) {
    FSchemes.push_back(NewScheme());
    const QString name = SchemeNameOf(i);
    // Standard schemes get an empty text and so take their built-in values in LoadStoredScheme.
    LoadStoredScheme(*FSchemes.back(), name,
                     IsStandardScheme(name) ? QString() : ini.ReadString(FIniSchemeSection, name, QString()));
  }
  SchemeChanged();
  // These flags follow SchemeChanged because ShowScheme marks the page modified. A plain load ends
  // unmodified, while a reset stays modified and can be applied.
  SetCanApply(IsResetting());
  SetModified(IsResetting());
  SetValid(true);
  // A reset doesn't touch FOriginalScheme, so Cancel still returns to the values of the last plain
  // load.
  if (IsResetting() || !CurrentScheme()) return;
  if (!FOriginalScheme) FOriginalScheme = NewScheme();
  CopyScheme(*FOriginalScheme, *CurrentScheme());
}

void TAppearanceSchemesFrame::DoSave(TMemIniFile& ini) {
  if (SchemeCount() == 0) {
    if (!IsStandardScheme(SchemeName()) && CurrentScheme())
      ini.WriteString(FIniSchemeSection, SchemeName(), ComponentToHex(CurrentScheme()));
  } else {
    // Once the unsaved entry has left the list its key must go too, or the next DoLoad would add
    // it again.
    if (IndexOfScheme(FIniModifiedSchemeName) < 0) ini.DeleteKey(FIniSchemeSection, FIniModifiedSchemeName);
    for (int32_t i = 0; i < SchemeCount() && size_t(i) < FSchemes.size(); ++i)
      if (!IsStandardScheme(SchemeNameOf(i)))
        ini.WriteString(FIniSchemeSection, SchemeNameOf(i), ComponentToHex(FSchemes[size_t(i)].get()));
  }
  ini.WriteString(FIniSchemeUseSection, FIniUsesItem, SchemeName());
  SetCanApply(false);
  SetModified(false);
}

void TAppearanceSchemesFrame::btSaveAsClick() {
  QObject* selected = CurrentScheme();
  if (!selected) return;
  const bool unsaved = IsUnsavedSelected();
  QString name = unsaved ? QString() : SchemeCaptionOf(SchemeIndex());
  if (!EditSchemeName(name)) return;
  // An accepted name of an existing user scheme replaces that entry's values, so the list keeps
  // one entry of each name.
  int32_t existing = -1;
  for (int32_t i = 0; i < SchemeCount(); ++i)
    if (SchemeTagOf(i) == kUserTag && SchemeCaptionOf(i).compare(name, Qt::CaseInsensitive) == 0) existing = i;
  QObject* saved = selected;
  // Three cases change the lists: another user scheme has the name and takes the values, the
  // unsaved entry is renamed, or a new entry is added. When the name is that of the selected user
  // scheme, none applies and only its text is written again.
  if (existing >= 0 && existing != SchemeIndex()) {
    saved = FSchemes[size_t(existing)].get();
    CopyScheme(*saved, *selected);
    // The spelling already in the list wins: typing "mine" when "Mine" exists writes to the key
    // "Mine".
    name = SchemeCaptionOf(existing);
    if (unsaved) {
      const int32_t index = SchemeIndex();
      // This destroys the component that selected points to. From here on only saved may be used,
      // which points to the existing entry.
      FSchemes.erase(FSchemes.begin() + index);
      DeleteSchemeItem(index);
    }
  } else if (unsaved) {
    ReplaceSchemeItem(SchemeIndex(), name);
  } else if (existing < 0) {
    auto copy = NewScheme();
    CopyScheme(*copy, *selected);
    saved = copy.get();
    const int32_t index = AddUserScheme(name);
    FSchemes.insert(FSchemes.begin() + index, std::move(copy));
  }
  // With an ini file at hand the scheme is stored at once; without one the page is marked modified
  // instead.
  if (TMemIniFile* ini = IniFile()) {
    if (unsaved) ini->DeleteKey(FIniSchemeSection, FIniModifiedSchemeName);
    ini->WriteString(FIniSchemeSection, name, ComponentToHex(saved));
  } else {
    SetModified(true);
  }
  // Selecting by name is needed because the inserts and erases above may have moved the entries.
  SetSchemeName(name);
  // The saved scheme is a user scheme, which may be deleted.
  TSchemesFrame::SchemeChanged();
}

void TAppearanceSchemesFrame::btDeleteClick() {
  const int32_t index = SchemeIndex();
  // The name is read before the entry is removed, since it is needed afterwards as the key to
  // delete.
  const QString name = SchemeName();
  if (index < 0 || size_t(index) >= FSchemes.size() || IsStandardScheme(name) || SchemeTagOf(index) >= kStandardTag)
    return;
  // Both lists lose the same index before SchemeChanged runs, because that looks up the component
  // by the new selection.
  FSchemes.erase(FSchemes.begin() + index);
  DeleteSchemeItem(index);
  SchemeChanged();
  if (TMemIniFile* ini = IniFile())
    ini->DeleteKey(FIniSchemeSection, name);
  else
    SetModified(true);
}

void TAppearanceSchemesFrame::Cancel() {
  SetModified(false);
  QObject* current = CurrentScheme();
  // Before the first plain load, or with no scheme selected, there are no values to restore and
  // only the modified mark is cleared.
  if (!FOriginalScheme || !current) return;
  CopyScheme(*current, *FOriginalScheme);
  ShowScheme(*current);
  Apply();
}
