/*
 * Shows the selected colour list as rows of a tree and edits it through five actions. FSchemes[i]
 * holds the colours of scheme list entry i, and the tree is only a picture of the current pool: an
 * edit reads the selected row, changes the pool from ModifiablePool, rebuilds the rows and then
 * selects a row again if needed. DoLoad and DoSave move the lists between the pools and the ini
 * file as text. Apply hands the selected colours to the pool that the derived page names in
 * AppliedPool.
 */
#include "services/settingspages/color_list_frames.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/connector_icons.h"
#include "coregui/resources/speed_button_glyphs.h"
#include "coregui/uibase/color_dialog.h"
#include "coregui/uibase/dpi_scaling.h"
#include "graph/dx_view.h"
#include "instruments/custom_hw.h"
#include "services/appearance_scheme_loading.h"
#include "signals/routines/color_pool.h"

#include <QAction>
#include <QBitmap>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

std::unique_ptr<TColorPool> ColorPoolFromText(const QString& colors) {
  auto pool = std::make_unique<TColorPool>();
  pool->SetColorsString(colors);
  return pool;
}

}  // namespace

TColorListFrame::TColorListFrame(QWidget* parent) : TSchemesFrame(parent) {
  auto* layout = new QHBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  lvColor = new QTreeWidget(ClientArea());
  lvColor->setObjectName(QStringLiteral("lvColor"));
  lvColor->setColumnCount(1);
  lvColor->setHeaderHidden(true);
  lvColor->setRootIsDecorated(false);
  const int32_t size = ScaleImageSize(16);
  lvColor->setIconSize(QSize(size, size));
  layout->addWidget(lvColor, 1);
  auto* buttons = new QWidget(ClientArea());
  buttons->setObjectName(QStringLiteral("pnlButtons"));
  buttons->setFixedWidth(40);
  auto* column = new QVBoxLayout(buttons);
  column->setContentsMargins(8, 8, 6, 8);
  column->setSpacing(6);
  struct TActionRow {
    QAction** action;
    uint32_t hint;
    const TGlyph& glyph;
    void (TColorListFrame::*handler)();
    const char* name;
  };
  // Each row yields an action, its button and its handler; the order here is the order of the
  // buttons from top to bottom.
  const TActionRow rows[] = {{&actUp, KXID_MOVE_UP, GlyphMoveUp(), &TColorListFrame::MoveColorUp, "spdbtnUp"},
                             {&actDown, KXID_MOVE_DOWN, GlyphMoveDown(), &TColorListFrame::MoveColorDown, "spdbtnDown"},
                             {&actAdd, KXID_INSERT, GlyphAdd(), &TColorListFrame::AddColor, "spdbtnAdd"},
                             {&actEdit, KXID_EDIT, GlyphEdit(), &TColorListFrame::EditColor, "spdbtnEdit"},
                             {&actRemove, KXID_DELETE, GlyphRemove(), &TColorListFrame::RemoveColor, "spdbtnRemove"}};
  for (const TActionRow& row : rows) {
    auto* action = new QAction(row.glyph.Icon, UIString(row.hint), this);
    action->setToolTip(UIString(row.hint));
    connect(action, &QAction::triggered, this, row.handler);
    *row.action = action;
    auto* button = new QToolButton(buttons);
    button->setObjectName(QString::fromLatin1(row.name));
    // The button takes icon, tool tip and enabled state from its action, so disabling the action
    // is enough to disable the button.
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFixedSize(26, 26);
    column->addWidget(button);
  }
  column->addStretch(1);
  layout->addWidget(buttons);
  // The signal's item and column are dropped; EditColor finds its row through SelectedRow.
  connect(lvColor, &QTreeWidget::itemDoubleClicked, this, &TColorListFrame::EditColor);
  connect(SaveAsButton(), &QPushButton::clicked, this, &TColorListFrame::btSaveAsClick);
  connect(DeleteButton(), &QPushButton::clicked, this, &TColorListFrame::btDeleteClick);
  // DoLoad falls back to this name when no scheme is stored, so a derived page has to add a
  // standard list called "Dark".
  SetDefaultSchemeName(QStringLiteral("Dark"));
  SetHelpContext(790);
}

TColorListFrame::~TColorListFrame() = default;

// SetIniSubject must have run before, since the subject selects the colours looked up here. DoLoad
// finds the text again by the scheme's tag minus kStandardTag, so texts and schemes have to be
// added in the same order: "Automotive", added third on the channel page, is read at position 2.
void TColorListFrame::AddStandardColors(const QString& name, const QString& caption) {
  AddStandardScheme(name, caption);
  FStandardSchemeColors.append(StandardColorList(FIniSubject, name));
}

QString TColorListFrame::SubjectSection() const { return QStringLiteral("Schemes.") + FIniSubject; }

TColorPool* TColorListFrame::CurrentPool() const {
  const int32_t index = SchemeIndex();
  return index >= 0 && size_t(index) < FSchemes.size() ? FSchemes[size_t(index)].get() : nullptr;
}

TColorPool& TColorListFrame::ModifiablePool() {
  // User lists and the unsaved list are changed directly; only a standard list, or having no
  // current pool, leads to the unsaved copy.
  if (!IsStandardScheme(SchemeName()) && CurrentPool()) return *CurrentPool();
  // The colours are taken out as text first, because adding the unsaved entry below can shift the
  // list and CurrentPool might then find another entry.
  const QString colors = CurrentPool() ? CurrentPool()->ColorsString() : QString();
  int32_t index = IndexOfScheme(FIniModifiedSchemeName);
  if (index < 0) {
    index = AddIniModifiedItem();
    FSchemes.insert(FSchemes.begin() + index, std::make_unique<TColorPool>());
  }
  TColorPool& unsaved = *FSchemes[size_t(index)];
  // An unsaved list from earlier edits is replaced as a whole by the selected colours.
  unsaved.Clear();
  unsaved.SetColorsString(colors);
  SetSchemeIndex(index);
  // The base version leaves the rows alone; the callers rebuild them once the pool holds the edit.
  TSchemesFrame::SchemeChanged();
  return unsaved;
}

QString TColorListFrame::GetItemCaption(int32_t index) const { return QString::number(index); }

void TColorListFrame::DrawRoundedColorImage(QImage& image, TColor color) {
  QPainter painter(&image);
  painter.setPen(ToQColor(ScaleColor(color, 0.5)));
  painter.setBrush(ToQColor(color));
  // For a width of 20 this is 7.5, rounded to 8, giving a radius of 4; for 12 it is 4.5, rounded
  // to 4, giving a radius of 2.
  const double corner = std::nearbyint(image.width() * 0.375);  // halves to the even one
  // The rectangle is two pixels smaller than the image, 14 by 14 in one of 16, so the outline at
  // its right and lower edges still falls inside.
  painter.drawRoundedRect(QRectF(0, 0, image.width() - 2, image.height() - 2), corner / 2, corner / 2);
}

void TColorListFrame::DrawColorImage(QImage& image, TColor color) const { DrawRoundedColorImage(image, color); }

QImage TColorListFrame::ColorImage(TColor color) const {
  const QSize size = lvColor->iconSize();
  QImage image(size, QImage::Format_RGB32);
  // The white ground lies outside the drawn shape; AddColorListItem turns the colour of the top
  // left pixel into transparency.
  image.fill(Qt::white);
  DrawColorImage(image, color);
  return image;
}

// Appends one row, using the number of rows already present as the index of its colour. It
// therefore works only when called in order from an empty tree, as RebuildColorList does, and adds
// nothing once every colour has a row.
void TColorListFrame::AddColorListItem() {
  TColorPool* pool = CurrentPool();
  const int32_t row = lvColor->topLevelItemCount();
  if (!pool || row >= pool->Count()) return;
  auto* item = new QTreeWidgetItem(lvColor, {GetItemCaption(row)});
  const QImage image = ColorImage(pool->Get(row));
  QPixmap picture = QPixmap::fromImage(image);
  // Pixels that match the top left one become transparent, so the icon shows the row's own
  // background around the shape.
  picture.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, 0), Qt::MaskInColor)));
  item->setIcon(0, picture);
  item->setData(0, Qt::UserRole, pool->Get(row));
}

// Clearing the tree also drops the selection, so callers read SelectedRow before this and call
// SelectRow after it.
void TColorListFrame::RebuildColorList() {
  lvColor->clear();
  if (TColorPool* pool = CurrentPool())
    for (int32_t i = 0; i < pool->Count(); ++i) AddColorListItem();
}

int32_t TColorListFrame::SelectedRow() const {
  QTreeWidgetItem* item = lvColor->currentItem();
  // A tree item can be current without being selected, and such a row doesn't count; the result is
  // then -1, as it is for an empty tree.
  return item && item->isSelected() ? lvColor->indexOfTopLevelItem(item) : -1;
}

void TColorListFrame::SelectRow(int32_t row) {
  // A row outside the tree gives no item, and the selection stays as it is.
  if (QTreeWidgetItem* item = lvColor->topLevelItem(row)) {
    lvColor->setCurrentItem(item);
    item->setSelected(true);
  }
}

void TColorListFrame::SwapRows(int32_t from, int32_t to) {
  // The callers pass neighbouring rows, for which moving one colour is the same as swapping the
  // two.
  ModifiablePool().Move(from, to);
  // Captions stay by position: the rows are redrawn from the moved colours.
  RebuildColorList();
  SelectRow(to);
  SetModified(true);
  SetCanApply(true);
}

void TColorListFrame::MoveColorUp() {
  const int32_t row = SelectedRow();
  // The test excludes both the top row and -1, the value for no selection.
  if (row > 0) SwapRows(row, row - 1);
}

void TColorListFrame::MoveColorDown() {
  const int32_t row = SelectedRow();
  if (row >= 0 && row < lvColor->topLevelItemCount() - 1) SwapRows(row, row + 1);
}

// Must follow RebuildColorList, because it judges the list by the rows shown. An emptied list
// counts as modified but can neither be applied nor pass as valid.
void TColorListFrame::EditDone() {
  SetModified(true);
  const bool any = lvColor->topLevelItemCount() > 0;
  SetCanApply(any);
  SetValid(any);
}

void TColorListFrame::AddColor() {
  TColor color = 0;
  if (!EditColorDialog(color, this)) return;
  const int32_t selected = SelectedRow();
  // The unsaved list is created only after the dialog is confirmed, so a cancelled choice leaves
  // the schemes unchanged.
  TColorPool& pool = ModifiablePool();
  pool.Add({color});
  RebuildColorList();
  const int32_t last = lvColor->topLevelItemCount() - 1;
  // The pool adds at the end, and the colour then moves to just below the selected row. With four
  // colours and row 1 selected, it arrives at 4 and moves to 2. Without a selection it stays last.
  if (selected >= 0 && selected < last) {
    pool.Move(last, selected + 1);
    RebuildColorList();
    SelectRow(selected + 1);
  }
  EditDone();
}

void TColorListFrame::EditColor() {
  const int32_t row = SelectedRow();
  if (row < 0 || !CurrentPool()) return;
  TColor color = CurrentPool()->Get(row);
  if (!EditColorDialog(color, this)) return;
  // The row still fits after a switch to the unsaved list, since that is a copy with the same
  // order.
  ModifiablePool().Replace(color, row);
  RebuildColorList();
  SelectRow(row);
  EditDone();
}

void TColorListFrame::RemoveColor() {
  const int32_t row = SelectedRow();
  if (row < 0) return;
  ModifiablePool().Delete(row);
  // No row is selected afterwards, so removing again does nothing until the user picks another
  // row.
  RebuildColorList();
  EditDone();
}

void TColorListFrame::SchemeChanged() {
  TSchemesFrame::SchemeChanged();
  RebuildColorList();
  // Choosing another scheme is itself a change to apply. DoLoad, which also comes through here,
  // sets both flags again afterwards.
  SetCanApply(true);
  SetModified(true);
  // A stored list that held no colour leaves nothing to apply until a colour is added.
  SetValid(!CurrentPool() || CurrentPool()->Count() > 0);
}

void TColorListFrame::DoLoad(TMemIniFile& ini) {
  FillStandardSchemes();
  QStringList keys = ini.ReadSection(SubjectSection());
  for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
    if (!IsSpecialSchemeName(*it))
      AddUserScheme(*it);
    else if (*it == FIniModifiedSchemeName && IndexOfScheme(*it) < 0)
      AddIniModifiedItem();
  }
  // The name of the list in use is stored under the subject in the section "Schemes", apart from
  // the lists themselves, which are in the subject's own section.
  SetSchemeName(ini.ReadString(QStringLiteral("Schemes"), FIniSubject, FDefaultSchemeName));
  FSchemes.clear();
  for (int32_t i = 0; i < SchemeCount(); ++i) {
    const int32_t tag = SchemeTagOf(i);
    // A tag from kStandardTag upwards marks a standard list, whose colours come from
    // FStandardSchemeColors; other lists are read from the file by name.
    const QString colors = tag >= kStandardTag ? FStandardSchemeColors.value(tag - kStandardTag)
                                               : ini.ReadString(SubjectSection(), SchemeNameOf(i), QString());
    FSchemes.push_back(ColorPoolFromText(colors));
  }
  SchemeChanged();
  // These calls have to follow SchemeChanged, which set both flags. Only a reset leaves the page
  // modified, with changes to apply.
  SetCanApply(IsResetting());
  SetModified(IsResetting());
  SetValid(!CurrentPool() || CurrentPool()->Count() > 0);
  // A reset keeps the colours of the last plain load, so Cancel can still return to them.
  if (!IsResetting() && CurrentPool()) FOriginalColors = CurrentPool()->ColorsString();
}

void TColorListFrame::DoSave(TMemIniFile& ini) {
  if (SchemeCount() == 0) {
    if (!IsStandardScheme(SchemeName()) && CurrentPool())
      ini.WriteString(SubjectSection(), SchemeName(), CurrentPool()->ColorsString());
  } else {
    // Without this, an unsaved list that has been saved under a name or deleted would come back
    // with the next load.
    if (IndexOfScheme(FIniModifiedSchemeName) < 0) ini.DeleteKey(SubjectSection(), FIniModifiedSchemeName);
    for (int32_t i = 0; i < SchemeCount() && size_t(i) < FSchemes.size(); ++i)
      if (SchemeTagOf(i) < kStandardTag)
        ini.WriteString(SubjectSection(), SchemeNameOf(i), FSchemes[size_t(i)]->ColorsString());
  }
  ini.WriteString(QStringLiteral("Schemes"), FIniSubject, SchemeName());
  SetCanApply(false);
  SetModified(false);
}

void TColorListFrame::btSaveAsClick() {
  TColorPool* selected = CurrentPool();
  if (!selected) return;
  const bool unsaved = IsUnsavedSelected();
  QString name = unsaved ? QString() : SchemeName();
  if (!EditSchemeName(name)) return;
  // The text outlives the pool: when the unsaved entry is merged into an existing one, its pool is
  // erased below, yet the colours are still needed for the file.
  const QString colors = selected->ColorsString();
  // An accepted name of an existing user scheme takes the colours, so the list keeps one entry
  // of each name.
  int32_t existing = -1;
  for (int32_t i = 0; i < SchemeCount(); ++i)
    if (SchemeTagOf(i) == kUserTag && SchemeCaptionOf(i).compare(name, Qt::CaseInsensitive) == 0) existing = i;
  if (existing >= 0 && existing != SchemeIndex()) {
    FSchemes[size_t(existing)]->Clear();
    FSchemes[size_t(existing)]->SetColorsString(colors);
    // The existing entry keeps its spelling, so the file isn't given a second key that differs
    // only in case.
    name = SchemeCaptionOf(existing);
    if (unsaved) {
      const int32_t index = SchemeIndex();
      FSchemes.erase(FSchemes.begin() + index);
      DeleteSchemeItem(index);
    }
  } else if (unsaved) {
    // Renaming keeps the entry's pool, so FSchemes needs no change here.
    ReplaceSchemeItem(SchemeIndex(), name);
  } else if (existing < 0) {
    const int32_t index = AddUserScheme(name);
    // The pool goes in at the index that AddUserScheme reports, which keeps both lists parallel.
    FSchemes.insert(FSchemes.begin() + index, ColorPoolFromText(colors));
  }
  if (TMemIniFile* ini = IniFile()) {
    if (unsaved) ini->DeleteKey(SubjectSection(), FIniModifiedSchemeName);
    ini->WriteString(SubjectSection(), name, colors);
  } else {
    SetModified(true);
  }
  SetSchemeName(name);
  // The rows already show these colours, and the override would mark the page modified right after
  // saving, so only the base version runs.
  TSchemesFrame::SchemeChanged();
}

void TColorListFrame::btDeleteClick() {
  const int32_t index = SchemeIndex();
  const QString name = SchemeName();
  // Standard lists can't be deleted, nor can an entry that has no pool.
  if (index < 0 || size_t(index) >= FSchemes.size() || SchemeTagOf(index) >= kStandardTag) return;
  FSchemes.erase(FSchemes.begin() + index);
  DeleteSchemeItem(index);
  SchemeChanged();
  if (TMemIniFile* ini = IniFile())
    ini->DeleteKey(SubjectSection(), name);
  else
    SetModified(true);
}

void TColorListFrame::Apply() {
  // With no current pool the applied colours stay as they are, but the base class's Apply still
  // runs.
  if (TColorPool* pool = CurrentPool()) AppliedPool().SetColorsString(pool->ColorsString());
  TSchemesFrame::Apply();
}

void TColorListFrame::Cancel() {
  // When a standard list is selected, the original colours go to the unsaved list, which becomes
  // the selected one; the standard list is untouched. Apply then reads them through CurrentPool.
  TColorPool& pool = ModifiablePool();
  pool.Clear();
  pool.SetColorsString(FOriginalColors);
  Apply();
  TSchemesFrame::Cancel();
}

TChannelColorListFrame::TChannelColorListFrame(QWidget* parent) : TColorListFrame(parent) {
  // The subject comes first because AddStandardColors uses it to find the colours.
  SetIniSubject(QStringLiteral("ChannelColors"));
  AddStandardColors(QStringLiteral("Dark"), UIString(KXID_COLORS_DARK));
  AddStandardColors(QStringLiteral("Light"), UIString(KXID_COLORS_LIGHT));
  AddStandardColors(QStringLiteral("Automotive"), UIString(KXID_COLORS_AUTOMOTIVE));
  // Replaces the help context set by the base constructor, which the source colour page keeps.
  SetHelpContext(800);
}

QString TChannelColorListFrame::GetItemCaption(int32_t index) const {
  // Rows count from 0 and captions from 1, so row 0 ends in "1".
  return UIString(KXID_CH) + QString::number(index + 1);
}

void TChannelColorListFrame::DrawColorImage(QImage& image, TColor color) const {
  QPainter painter(&image);
  painter.drawImage(
      0, 0, TImageGeneratorConnector(TConnectorIcon::BNC, uint32_t(color)).GetImage(image.width(), image.height()));
}

TColorPool& TChannelColorListFrame::AppliedPool() const { return TCustomHW::DefaultColorPool(); }

TSourceColorListFrame::TSourceColorListFrame(QWidget* parent) : TColorListFrame(parent) {
  SetIniSubject(QStringLiteral("SourceColors"));
  AddStandardColors(QStringLiteral("Dark"), UIString(KXID_COLORS_DARK));
  AddStandardColors(QStringLiteral("Light"), UIString(KXID_COLORS_LIGHT));
}

QString TSourceColorListFrame::GetItemCaption(int32_t index) const {
  return UIString(KXID_SIGNAL_SOURCE) + QString::number(index + 1);
}

TColorPool& TSourceColorListFrame::AppliedPool() const { return GraphColorPool(); }
