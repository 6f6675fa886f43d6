/*
 * Settings pages on which the user composes a toolbar layout by dragging between a sample toolbar
 * and a list of commands. Items are not copied: each is either on the sample toolbar or in the
 * customizer's pool, and the list shows the pool. A layout is a text of item names;
 * SetCurrentSelection builds the toolbar from it and GetCurrentSelection reads it back. Drops end
 * in DropCommand or RemoveFromToolbar, which report to ToolbarChangedByUser. A derived page fills
 * the pool and then calls FinishCustomizer, before any layout is loaded.
 */
#include "toolbars/toolbar_layout_frames.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/toolbar_item.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/own_action_manager.h"
#include "objectmodel/values/text_format.h"
#include "toolbars/instrument_items.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/layout_texts.h"
#include "toolbars/scope_list_items.h"
#include "toolbars/scope_toggle_actions.h"
#include "toolbars/toolbar_building.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/toolbar_layouts.h"

#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Two formats keep the directions apart: the toolbar accepts only rows of the list, the list only
// names from the toolbar. An item dropped back on the sample toolbar is therefore ignored.
constexpr char kCommandMime[] = "application/x-lumetra-toolbar-command";
constexpr char kToolbarItemMime[] = "application/x-lumetra-toolbar-item";
// Rows of the command list; they must match the order in which RefillCommands adds its two fixed
// entries.
constexpr int kSeparatorRow = 0, kBlankSeparatorRow = 1, kFirstItemRow = 2;

// The sample toolbar takes commands from the list and gives its items back by dragging.
class TSampleToolbar : public TKxSpTBXToolbar {
 public:
  explicit TSampleToolbar(TToolbarFrame& frame, QWidget* parent) : TKxSpTBXToolbar(parent), FFrame(frame) {
    setAcceptDrops(true);
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasFormat(kCommandMime)) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (event->mimeData()->hasFormat(kCommandMime)) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    if (!event->mimeData()->hasFormat(kCommandMime)) return;
    const int row = event->mimeData()->data(kCommandMime).toInt();
    // The command goes before the item under the pointer, or to the end over empty space. The
    // position is counted in the widget's actions but used as an index into the container, which
    // works because the container keeps both in the same order.
    QAction* before = actionAt(event->position().toPoint());
    const int position = before ? int(actions().indexOf(before)) : int(actions().size());
    FFrame.DropCommand(row, position);
    event->acceptProposedAction();
  }
  void mousePressEvent(QMouseEvent* event) override {
    FPressed = actionAt(event->position().toPoint());
    FPressPos = event->position().toPoint();
    TKxSpTBXToolbar::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // A drag starts only after 4 pixels, horizontal and vertical added up: 3 right and 1 down is
    // enough, 2 and 1 is still a click.
    if (FPressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - FPressPos).manhattanLength() >= 4) {
      auto* data = new QMimeData;
      data->setData(kToolbarItemMime, FPressed->objectName().toUtf8());
      auto* drag = new QDrag(this);
      drag->setMimeData(data);
      // Cleared before exec, which returns only after the drop: by then the item may be back in
      // the pool or, if it is a separator, deleted.
      FPressed = nullptr;
      drag->exec(Qt::MoveAction);
      return;
    }
    TKxSpTBXToolbar::mouseMoveEvent(event);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The items' own buttons would take the mouse: the sample toolbar handles it.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
      auto* widget = static_cast<QWidget*>(watched);
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The event carries the button's coordinates, while actionAt needs those of the toolbar.
      QMouseEvent mapped(event->type(), widget->mapTo(this, mouse->position().toPoint()), mouse->globalPosition(),
                         mouse->button(), mouse->buttons(), mouse->modifiers());
      if (event->type() == QEvent::MouseButtonPress)
        mousePressEvent(&mapped);
      else
        mouseMoveEvent(&mapped);
      // The button never sees the press, so a click on the sample does not run the command.
      return true;
    }
    return TKxSpTBXToolbar::eventFilter(watched, event);
  }
  void actionEvent(QActionEvent* event) override {
    TKxSpTBXToolbar::actionEvent(event);
    // The button exists only after the base class has handled the event. An action that is moved
    // gets a new button, which passes through here again.
    if (event->type() == QEvent::ActionAdded)
      if (QWidget* widget = widgetForAction(event->action())) widget->installEventFilter(this);
  }

 private:
  TToolbarFrame& FFrame;
  QAction* FPressed = nullptr;
  QPoint FPressPos;
};

// Items that host a control of their own; buttons and labels are not.
bool IsControlItem(const QAction* item) {
  return qobject_cast<const QWidgetAction*>(item) && !qobject_cast<const TToolbarItem*>(item);
}

}  // namespace

TKxSpTBXCustomizeCommandsForm::TKxSpTBXCustomizeCommandsForm(TToolbarFrame& frame, QWidget* parent)
    : QListWidget(parent), FFrame(frame) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFont(parent ? parent->font() : font());
}

// Replaces the list's own drag, which would carry model data and remove the row after a move. Here
// only the row number travels, and the list changes when DropCommand refills it.
void TKxSpTBXCustomizeCommandsForm::startDrag(Qt::DropActions) {
  const int row = currentRow();
  if (row < 0) return;
  auto* data = new QMimeData;
  data->setData(kCommandMime, QByteArray::number(row));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
}

void TKxSpTBXCustomizeCommandsForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(kToolbarItemMime)) event->acceptProposedAction();
}

void TKxSpTBXCustomizeCommandsForm::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(kToolbarItemMime)) event->acceptProposedAction();
}

void TKxSpTBXCustomizeCommandsForm::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasFormat(kToolbarItemMime)) return;
  const QString name = QString::fromUtf8(event->mimeData()->data(kToolbarItemMime));
  // Looked up on the sample toolbar alone, so a name that is not there changes nothing.
  if (QAction* item = FFrame.Toolbar()->Items().Find(name)) FFrame.RemoveFromToolbar(item);
  event->acceptProposedAction();
}

// The scheme that takes changes made by hand. It is the only one whose layout DoSave writes.
const QString& TToolbarFrame::UserScheme() {
  static const QString user = QStringLiteral("User");
  return user;
}

TToolbarFrame::TToolbarFrame(const QString& iniIdentifier, QWidget* parent)
    : TSettingsFrame(parent), FIniIdentifier(iniIdentifier), FPageActions(std::make_unique<TOwnActionManager>()) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  FToolbar = new TSampleToolbar(*this, page);
  FToolbar->setFloatable(false);
  FToolbar->setMovable(false);
  FToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FToolbar->setIconSize(QSize(ScaleImageSize(24), ScaleImageSize(24)));
  FToolbar->setMinimumHeight(ScaleImageSize(24) + 12);
  // No widget is given, so this container is a pool whose items show only through the command
  // list.
  FCustomizerItems = new TTBItemContainer(this);
  FCommands = new TKxSpTBXCustomizeCommandsForm(*this, page);
  auto* bottom = new QHBoxLayout;
  FSchemes = new QComboBox(page);
  FDelete = new QPushButton(UIString(KXID_DELETE), page);
  FDelete->setEnabled(false);
  FSaveAs = new QPushButton(UIString(KXID_SAVE_AS) + QStringLiteral("..."), page);
  bottom->addWidget(new QLabel(UIString(KXID_SIGNAL_SCHEME) + QLatin1Char(':'), page));
  bottom->addWidget(FSchemes, 1);
  bottom->addWidget(FDelete);
  bottom->addWidget(FSaveAs);
  layout->addWidget(FToolbar);
  layout->addSpacing(8);
  layout->addWidget(FCommands, 1);
  layout->addLayout(bottom);
  setWidget(page);
  setWidgetResizable(true);
  // The activated signal comes only from a choice by the user. Code can therefore call
  // setCurrentIndex, as DoLoad and SaveAs do, without a layout being loaded over the sample
  // toolbar.
  connect(FSchemes, &QComboBox::activated, this, [this](int index) { PickScheme(FSchemes->itemText(index)); });
  connect(FDelete, &QPushButton::clicked, this, [this] { DeleteScheme(); });
  connect(FSaveAs, &QPushButton::clicked, this, [this] { SaveAs(); });
}

TToolbarFrame::~TToolbarFrame() {
  // The sample toolbar's items are the page's, like those of the customizer.
  FToolbar->Items().Clear();
}

// Prepares what FillCustomizer has put into the pool, so it must run after it; items added later
// would keep their shortcuts and miss the images.
void TToolbarFrame::FinishCustomizer() {
  const int size = ScaleImageSize(24);
  const TImageList* images = TGlobalImageLists::GetImageList(size, size);
  for (QAction* action : FPageActions->Actions())
    if (auto* own = qobject_cast<TKxInstrumentAction*>(action)) own->SetImages(images);
  for (QAction* item : FCustomizerItems->Items()) {
    if (auto* shown = qobject_cast<TToolbarItem*>(item)) shown->SetImages(images);
    // Such a control can be placed on the sample toolbar but not operated there.
    if (IsControlItem(item)) item->setEnabled(false);
    // The shortcut goes from the item and from the action behind it, so that neither can answer to
    // keys while the page is open.
    if (auto* wrapper = qobject_cast<TTBActionItem*>(item); wrapper && wrapper->Action())
      wrapper->Action()->setShortcut(QKeySequence());
    item->setShortcut(QKeySequence());
  }
  RefillCommands();
}

// Finds the item by the name stored in the row, so names must be unique within the pool. The two
// separator rows store no name; DropCommand handles them before it asks here.
QAction* TToolbarFrame::CommandItem(int row) const {
  QListWidgetItem* entry = FCommands->item(row);
  return entry ? FCustomizerItems->Find(entry->data(Qt::UserRole).toString()) : nullptr;
}

void TToolbarFrame::RefillCommands() {
  FCommands->clear();
  FCommands->addItem(QStringLiteral("[ Separator ]"));
  FCommands->addItem(QStringLiteral("[ Blank Separator ]"));
  const int size = ScaleImageSize(24);
  FCommands->setIconSize(QSize(size, size));
  for (QAction* item : FCustomizerItems->Items()) {
    // Separators come into the pool through Reset; the two fixed rows already stand for them.
    if (IsSeparatorItem(item)) continue;
    // Captions may have line breaks for the toolbar button; in the list they stand on one line.
    auto* entry = new QListWidgetItem(item->icon(), item->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    entry->setData(Qt::UserRole, item->objectName());
    FCommands->addItem(entry);
  }
}

QString TToolbarFrame::GetCurrentSelection() const {
  QStringList names;
  // Takes the order from the widget's actions, that is, from what the user sees.
  for (QAction* item : FToolbar->actions()) names << item->objectName();
  return TrimSeparators(LayoutCommaText(names));
}

void TToolbarFrame::SetCurrentSelection(const QString& layout) {
  // An equal layout leaves the items and the command list untouched.
  if (SameLayout(GetCurrentSelection(), layout)) return;
  BeginUpdate();
  // All items go back to the pool first, so the new layout can choose from the full set and
  // nothing of the old one stays. This does not set FChanged, so loading a layout does not by
  // itself mark the page as modified.
  Reset();
  CreateToolbarItemsFromCommaText(FToolbar->Items(), *FCustomizerItems, layout, QString());
  EndUpdate();
  RefillCommands();
}

// Append takes the item off the toolbar, so index 0 is a different item each time and the count
// falls to zero. Separators move to the pool as well.
void TToolbarFrame::Reset() {
  while (FToolbar->Items().Count() > 0) FCustomizerItems->Append(FToolbar->Items().Item(0));
}

void TToolbarFrame::BeginUpdate() { ++FUpdateCount; }

void TToolbarFrame::EndUpdate() {
  // Only the outermost end evaluates: with two updates open, the first EndUpdate brings the count
  // to 1 and returns. Without a noted change the page's state stays as it is.
  if (--FUpdateCount > 0 || !FChanged) return;
  FChanged = false;
  // Modified compares with the state at load, CanApply with the layout applied last. After an
  // Apply the page can thus still be modified with nothing left to apply.
  SetModified(FSchemes->currentText() != FProfileIDOriginal || !SameLayout(FSelectionOriginal, GetCurrentSelection()));
  SetCanApply(!SameLayout(FSelectionLastApplied, GetCurrentSelection()));
}

void TToolbarFrame::ToolbarChangedByUser() {
  // Inside an update the change is only noted, and the outermost EndUpdate compares the layouts.
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  // Set without a comparison, so dragging an item away and back still leaves the page modified.
  SetModified(true);
  SetCanApply(true);
  if (FSchemes->currentText() != UserScheme()) {
    if (FSchemes->findText(UserScheme()) < 0) FSchemes->addItem(UserScheme());
    FSchemes->model()->sort(0);
    // Searched again after the sort, which may have moved the entry. The selection made here does
    // not reload a layout, so the user's change stays on the toolbar.
    FSchemes->setCurrentIndex(FSchemes->findText(UserScheme()));
  }
  UpdateDeleteButton();
}

// Gives the marker with the first free number: with 1 on the toolbar and 2 in the pool the new one
// gets 3. The pool counts too, because Reset moves separators there. A name used twice would let a
// drop on the list remove the wrong separator, as Find returns the first match.
QString TToolbarFrame::UniqueSeparatorName(bool blank) const {
  const QString marker = QString::fromLatin1(blank ? kBlankSeparatorMarker : kSeparatorMarker);
  for (int n = 1;; ++n) {
    const QString name = marker + QString::number(n);
    if (!FToolbar->Items().Find(name) && !FCustomizerItems->Find(name)) return name;
  }
}

void TToolbarFrame::DropCommand(int row, int position) {
  QAction* item = nullptr;
  if (row == kSeparatorRow || row == kBlankSeparatorRow) {
    const bool blank = row == kBlankSeparatorRow;
    // Made without a parent; the Insert below gives it to the toolbar's container.
    item = NewSeparatorItem(UniqueSeparatorName(blank), blank);
  } else if (row >= kFirstItemRow) {
    item = CommandItem(row);
  }
  if (!item) return;
  FToolbar->Items().Insert(position, item);
  // A command has left the pool and must leave the list; a separator is made new for each drop and
  // its row stays.
  if (!IsSeparatorItem(item)) RefillCommands();
  ToolbarChangedByUser();
}

void TToolbarFrame::RemoveFromToolbar(QAction* item) {
  // Only items that the sample toolbar holds are accepted, so an item already in the pool is
  // neither moved nor deleted.
  if (!item || TTBItemContainer::ContainerOf(item) != &FToolbar->Items()) return;
  // A separator can be made again at any time and is deleted, which also takes it out of the
  // container. A command goes to the end of the pool and so appears last in the list.
  if (IsSeparatorItem(item))
    delete item;
  else
    FCustomizerItems->Append(item);
  RefillCommands();
  ToolbarChangedByUser();
}

bool TToolbarFrame::IsRegisteredScheme(const QString& name) const {
  // Compared without regard to case, so a user's scheme cannot differ from a registered one by
  // case alone.
  return FStdProfileNames.contains(name, Qt::CaseInsensitive);
}

void TToolbarFrame::UpdateDeleteButton() { FDelete->setEnabled(!IsRegisteredScheme(FSchemes->currentText())); }

void TToolbarFrame::DoLoad(TMemIniFile& ini) {
  BeginUpdate();
  FSchemes->clear();
  FStdProfileNames = GetToolbarLayoutNames(FIniIdentifier);
  QStringList names = FStdProfileNames;
  for (const QString& name : ReadToolbarLayoutNames(ini, FIniIdentifier))
    if (!name.isEmpty() && !names.contains(name)) names << name;
  names.sort(Qt::CaseInsensitive);
  FSchemes->addItems(names);
  FProfileIDOriginal = ReadToolbarsLayoutName(ini, FIniIdentifier);
  // A stored name that is not in the list gives -1, and no scheme is selected.
  FSchemes->setCurrentIndex(FSchemes->findText(FProfileIDOriginal, Qt::MatchExactly));
  UpdateDeleteButton();
  const QString layout = ReadToolbarLayout(ini, FIniIdentifier, FProfileIDOriginal);
  // A reset keeps both reference layouts, so the page still compares with, and Cancel still
  // returns to, the layout from before the reset.
  if (!IsResetting()) FSelectionOriginal = FSelectionLastApplied = layout;
  SetCurrentSelection(layout);
  EndUpdate();
}

void TToolbarFrame::DoSave(TMemIniFile& ini) {
  WriteToolbarsLayoutName(ini, FIniIdentifier, FSchemes->currentText());
  // For other schemes the name is enough: their layouts are registered or were written by SaveAs.
  if (FSchemes->currentText() == UserScheme())
    WriteToolbarLayout(ini, FIniIdentifier, UserScheme(), GetCurrentSelection());
}

void TToolbarFrame::Apply() {
  FSelectionLastApplied = GetCurrentSelection();
  TSettingsFrame::Apply();
}

void TToolbarFrame::Cancel() {
  // The owner's toolbars go back to the layout of load time.
  if (!SameLayout(FSelectionLastApplied, FSelectionOriginal)) {
    SetCurrentSelection(FSelectionOriginal);
    // Needed only if a layout was applied since loading; applying the original one undoes that.
    Apply();
  }
  TSettingsFrame::Cancel();
}

void TToolbarFrame::PickScheme(const QString& name) {
  BeginUpdate();
  if (IniFile()) SetCurrentSelection(ReadToolbarLayout(*IniFile(), FIniIdentifier, name));
  // Set by hand because SetCurrentSelection does not do it. Two schemes may have the same layout:
  // then the toolbar stays as it is, but the other name alone makes the page modified.
  FChanged = true;
  UpdateDeleteButton();
  EndUpdate();
}

// Returns an empty text for an accepted name and otherwise the message that refuses it.
QString TToolbarFrame::ValidateSchemeName(const QString& name) {
  if (name.isEmpty() || IsRegisteredScheme(name)) return UIString(KXID_THE_STANDALONE_INSTRUMENTS_ARE_IN);
  // Saved anyway, such a layout would be gone after the next start.
  if (!IsStorableLayoutName(name)) return UIString(KXID_LAYOUT_NAME_NOT_STORABLE);
  // A new name needs no question, and "User" may be overwritten without one. Another listed name
  // is accepted only if the user answers yes.
  if (name == UserScheme() || FSchemes->findText(name, Qt::MatchExactly) < 0) return {};
  const int32_t answer = MessageDlgIDs({KXID_ALREADY_IN_LIST, KXID_ENTER_A_WHOLE_NUMBER}, TMessageKind::Confirmation,
                                       Buttons({mbYes, mbNo}), 0, {name}, true);
  return answer == mrYes ? QString() : FormatText(UIString(KXID_ALREADY_IN_LIST), {name});
}

bool TToolbarFrame::SaveAs() {
  TEditForm form(this);
  form.setWindowTitle(UIString(KXID_SAVE_AS));
  form.Edit->setText(FSchemes->currentText());
  form.OnValidate = [this](QString& input) { return ValidateSchemeName(input); };
  if (!DialogPresenter().ExecuteDialog(form)) return false;
  const QString name = form.Edit->text();
  // With no ini file nothing is stored and the list of schemes stays unchanged.
  if (!IniFile()) {
    SetModified(true);
    return true;
  }
  // Saving "User" under another name moves it: its layout and entry go, and the sample toolbar
  // still holds the items that are written below.
  if (FSchemes->currentText() == UserScheme() && name != UserScheme()) {
    DeleteToolbarLayout(*IniFile(), FIniIdentifier, UserScheme());
    FSchemes->removeItem(FSchemes->findText(UserScheme()));
  }
  if (FSchemes->findText(name, Qt::MatchExactly) < 0) {
    FSchemes->addItem(name);
    FSchemes->model()->sort(0);
  }
  FSchemes->setCurrentIndex(FSchemes->findText(name, Qt::MatchExactly));
  // Written here and not left to DoSave, which writes no layout for a named scheme.
  WriteToolbarLayout(*IniFile(), FIniIdentifier, name, GetCurrentSelection());
  UpdateDeleteButton();
  SetModified(true);
  return true;
}

void TToolbarFrame::DeleteScheme() {
  const QString name = FSchemes->currentText();
  // An empty name means that no scheme is selected.
  if (IsRegisteredScheme(name) || name.isEmpty()) return;
  if (IniFile()) DeleteToolbarLayout(*IniFile(), FIniIdentifier, name);
  FSchemes->removeItem(FSchemes->currentIndex());
  // The first scheme left becomes current; -1 stands for an empty list.
  FSchemes->setCurrentIndex(FSchemes->count() > 0 ? 0 : -1);
  UpdateDeleteButton();
  SetModified(true);
}

TToolbarFrameInstrument::TToolbarFrameInstrument(QWidget* parent)
    : TToolbarFrame(QStringLiteral("Instrument"), parent) {
  SetHelpContext(803);
  // Called in this constructor because a call from the base class constructor could not reach this
  // class's version.
  FillCustomizer();
  FinishCustomizer();
}

void TToolbarFrameInstrument::FillCustomizer() {
  // The samples belong to no instrument, so all are bound to null; toolbar items that do not
  // support null are left out.
  CreateInstrumentActions(PageActions(), nullptr);
  CreateTriggerActions(PageActions(), nullptr);
  for (QAction* action : PageActions().Actions()) {
    // The actions stay with the page's manager, and the pool gets a wrapper of the same name, so
    // layouts find it by the class name. Wrappers come first in the pool and so also in the
    // command list.
    auto* item = new TTBActionItem(action, nullptr);
    item->setObjectName(action->objectName());
    CustomizerItems().Append(item);
  }
  CreateInstrumentToolbarItems(CustomizerItems(), nullptr);
  CreateTriggerToolbarItems(CustomizerItems(), nullptr);
}

TToolbarFrameChannel::TToolbarFrameChannel(QWidget* parent) : TToolbarFrame(QStringLiteral("Channel"), parent) {
  SetHelpContext(804);
  FillCustomizer();
  FinishCustomizer();
}

void TToolbarFrameChannel::FillCustomizer() {
  CreateChannelActions(PageActions(), nullptr);
  // The layout entry "ScopeCoupling" stands for the DC/AC toggle on this page.
  for (qsizetype i = PageActions().Actions().size() - 1; i >= 0; --i)
    if (qobject_cast<TActionScopeCouplingDCACToggle*>(PageActions().Actions()[i])) {
      // Must happen before the wrappers are made below, since a wrapper copies the name only when
      // it is constructed. The search runs from the end and renames one action.
      PageActions().Actions()[i]->setObjectName(QStringLiteral("ScopeCoupling"));
      break;
    }
  // Index -1 keeps the plain class names, without a channel prefix, as the null channel does
  // above.
  CreateChannelTriggerActions(PageActions(), nullptr, -1);
  for (QAction* action : PageActions().Actions()) {
    auto* item = new TTBActionItem(action, nullptr);
    item->setObjectName(action->objectName());
    CustomizerItems().Append(item);
  }
  CreateChannelToolbarItems(CustomizerItems(), nullptr);
  CreateChannelTriggerToolbarItems(CustomizerItems(), nullptr, -1);
  // The toggle renamed above stands for the coupling on this page, so the last item of this class
  // is removed. Deleting it also takes it out of the pool, and the loop ends at once because the
  // count has changed.
  for (qsizetype i = CustomizerItems().Count() - 1; i >= 0; --i)
    if (qobject_cast<TItemScopeCouplings*>(CustomizerItems().Item(int32_t(i)))) {
      delete CustomizerItems().Item(int32_t(i));
      break;
    }
}
