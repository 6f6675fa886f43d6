/*
 * Shows a value table in a tool window with measurement toolbars, a list that the table itself
 * fills, and a lower panel with the base information. User actions only change the table; its
 * events then bring the toolbars, the panel and the window height up to date. The window and the
 * table can each end first, so FValueCollection becomes null on detaching, and code that can run
 * afterwards checks it. The state is saved and loaded as an IFF chunk with the table's own chunk
 * nested inside.
 */
#include "graph/cursor_window.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/objects/object_references.h"
#include "core/resources/app_config.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "graph/cursor_window_frame.h"
#include "graph/values/std_measurements.h"
#include "graph/values/value_collection.h"

#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int32_t kShowBaseInfoImageIndex = 67;
// Changes of a source that move the positions of the base information: sample frequency, data
// size, pre-samples and start value.
constexpr uint32_t kBaseInfoSourceChanges = 0x4E;

#define LUMETRA_CURSOR_WINDOW_KEY(name, key, defaultValue) &AppConfig##name,
// The entry at index i is called for the measurement with ordinal i, so the key list has to keep
// the order of TStdMeasurement. An extra key would not compile, but a lacking one would leave a
// null pointer that CreateToolbars calls.
constexpr std::array<bool (*)(), kStdMeasurementCount> kMeasurementItemKeys = {
    LUMETRA_APP_CONFIG_BOOL_KEYS_MEASUREMENTS(LUMETRA_CURSOR_WINDOW_KEY)};
#undef LUMETRA_CURSOR_WINDOW_KEY

bool Contains(TStdMeasurements set, int ordinal) { return set & SetOf(TStdMeasurement(ordinal)); }

}  // namespace

// AValueCollection must not be null: images, actions, caption and rows are all read from it here.
// The controls are made first, then the table is connected, and only then is the content filled in
// and measured.
TCursorWindow::TCursorWindow(QWidget* AOwner, TValueCollection* AValueCollection)
    : TOwnForm(AOwner),
      FActionToolbar(nullptr),
      FAcShowBaseInfo(new TKXAction(UIString(KXID_INFORMATION), this)),
      FDock(new QWidget(this)),
      FCursorMeasurementsToolbar(nullptr),
      FMeasurementsToolbar(nullptr),
      FMeasurementListView(new TKXNoScrollListView(this)),
      FCommonListView(nullptr),
      FBottomPanel(new QWidget(this)),
      FValueCollection(AValueCollection),
      FValueCollectionRef(new TObjectRef(AValueCollection, false)) {
  setWindowTitle(QStringLiteral("CursorWindow"));
  // A tool window without task-bar button, in front of the main window from its first showing.
  SetShowOnTaskBar(false);
  SetAlwaysOnTop(true);
  resize(403, 225);
  FActionToolbar = NewCursorToolBar(FDock);
  FCursorMeasurementsToolbar = NewCursorToolBar(FDock);
  FMeasurementsToolbar = NewCursorToolBar(FDock);
  FAcShowBaseInfo->setObjectName(QStringLiteral("TActionShowBaseInfo"));
  FAcShowBaseInfo->setCheckable(true);
  FAcShowBaseInfo->setChecked(true);
  SetActionImage(FAcShowBaseInfo, FValueCollection->ActionImages(), kShowBaseInfoImageIndex);
  // The action's own toggle already flipped its state; the setter follows it.
  connect(FAcShowBaseInfo, &QAction::triggered, this, [this](bool checked) { SetShowBaseInfo(checked); });
  CreateToolbars();

  FMeasurementListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Mouse events of a Qt item view arrive at its viewport, not at the view itself, so the filter
  // has to sit there.
  FMeasurementListView->viewport()->installEventFilter(this);
  // Rows come and go through the table: the height follows them.
  connect(FMeasurementListView->model(), &QAbstractItemModel::rowsInserted, this, [this] { AdjustHeight(); });
  connect(FMeasurementListView->model(), &QAbstractItemModel::rowsRemoved, this, [this] { AdjustHeight(); });
  FCommonListView = new TKXNoHScrollListView(FBottomPanel);
  FCommonListView->setRootIsDecorated(false);
  FCommonListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* panelLayout = new QVBoxLayout(FBottomPanel);
  panelLayout->setContentsMargins(0, 4, 0, 0);
  panelLayout->addWidget(FCommonListView);

  auto* dockLayout = new QVBoxLayout(FDock);
  dockLayout->setContentsMargins(0, 0, 0, 0);
  dockLayout->setSpacing(0);
  auto* firstRow = new QHBoxLayout;
  firstRow->addWidget(FActionToolbar);
  firstRow->addWidget(FCursorMeasurementsToolbar, 1);
  dockLayout->addLayout(firstRow);
  dockLayout->addWidget(FMeasurementsToolbar);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FDock);
  layout->addWidget(FMeasurementListView, 1);
  layout->addWidget(FBottomPanel);

  FValueCollectionRef->OnObjectHiding = [self = QPointer(this)](TObjectRef*) {
    if (self) self->ValueCollectionHiding();
  };
  // The row signals are connected by now, so rows the table adds to the list also resize the
  // window.
  FValueCollection->SetSourceListView(FMeasurementListView);
  setWindowTitle(FValueCollection->GetCaption());
  HookValueCollection();
  CreateContextMenu();

  // Only the heading row is asked for here; UpdateBaseInfo fetches the values later. Both rely on
  // five cells in a row.
  TBaseInfoRows header;
  FValueCollection->FillBaseInfoRows(header, bioHeader);
  FCommonListView->setColumnCount(5);
  if (!header.empty())
    for (int c = 0; c < 5; ++c) FCommonListView->headerItem()->setText(c, header[0][size_t(c)]);
  FCommonListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

  // The order matters: this fills the panel's rows, the panel height is then measured from the
  // first of them, and the window height is computed last from the panel height.
  DomainChanged();
  UpdateBottomPanelHeight();
  UpdateBottomPanel();
  AdjustHeight();
}

TCursorWindow::~TCursorWindow() {
  // Hidden while still whole, so that whoever remembers its place reads it here.
  hide();
  // The reference goes first: ending the table below must not report back to this window.
  FValueCollectionRef->Free();
  // Null when the table has already released the window or gone into hiding; it is then not told
  // again. The local copy is needed because detaching clears the member, and the slots are emptied
  // first so that ContainerDestroying can't call back into this half-destroyed window.
  if (TValueCollection* table = FValueCollection) {
    DetachValueCollection();
    table->ContainerDestroying();
  }
}

void TCursorWindow::CreateToolbars() {
  TKxImageList* images = FValueCollection->MeasurementImages();
  const TStdMeasurements chosen = FValueCollection->GetStdMeasurements();
  const TStdMeasurements allowed = FValueCollection->CurrentlyAllowedStdMeasurements();
  for (int i = 0; i < kStdMeasurementCount; ++i) {
    // A measurement switched off in the configuration gets no button at all, whereas one that is
    // merely not allowed at present gets a hidden button that AllowedStdMeasurementsChanged can
    // show later.
    if (!kMeasurementItemKeys[size_t(i)]()) continue;
    const auto m = TStdMeasurement(i);
    // Ordinals up to and including smSlope go beside the action buttons, the rest into the row
    // below.
    QToolBar* bar = i <= smSlope ? FCursorMeasurementsToolbar : FMeasurementsToolbar;
    QAction* item = bar->addAction(StdMeasurementCaption(m));
    SetActionImage(item, images, StdMeasurementImageIndex(m));
    // The ordinal is the only link from a button back to its measurement; the click handler and
    // both refresh methods read it.
    item->setData(i);
    item->setCheckable(true);
    item->setChecked(Contains(chosen, i));
    item->setVisible(Contains(allowed, i));
    connect(item, &QAction::triggered, this, [this, item] { MeasurementItemClick(item); });
  }
  if (AppConfigGraphCursorWindowToolbarSelectMeasurements())
    FActionToolbar->addAction(FValueCollection->SelectMeasurementsAction());
  if (AppConfigGraphCursorWindowToolbarCopyToClipboard())
    FActionToolbar->addAction(FValueCollection->CopyToClipboardAction());
  if (AppConfigGraphCursorWindowToolbarShowBaseInfo()) FActionToolbar->addAction(FAcShowBaseInfo);
  FActionToolbar->addAction(FAcAlwaysOnTop);
  if (AppConfigGraphCursorWindowToolbarDBmReferenceResistance())
    FActionToolbar->addAction(FValueCollection->DBmReferenceResistanceAction());
}

// Built once and reused. ListView1MouseDown sets visibility, enabled state and data of the three
// entries made here before each showing, while the entries borrowed from the table stay as they
// are.
void TCursorWindow::CreateContextMenu() {
  FPopupMenu = new QMenu(FMeasurementListView);
  miEnableValue = FPopupMenu->addAction(UIString(KXID_ENABLE));
  miDisableValue = FPopupMenu->addAction(UIString(KXID_DISABLE));
  FPopupMenu->addSeparator();
  FPopupMenu->addAction(FValueCollection->SelectMeasurementsAction());
  miRemoveMeasurement = FPopupMenu->addAction(UIString(KXID_REMOVE_MEASUREMENT));
  FPopupMenu->addAction(FValueCollection->CopyToClipboardAction());
  connect(miEnableValue, &QAction::triggered, this, [this] { EnableValueClick(miEnableValue); });
  connect(miDisableValue, &QAction::triggered, this, [this] { EnableValueClick(miDisableValue); });
  connect(miRemoveMeasurement, &QAction::triggered, this, [this] {
    // The row was stored when the menu opened. The table may have gone since then, hence the
    // check.
    if (FValueCollection) FValueCollection->RemoveMeasurement(miRemoveMeasurement->data().toInt());
  });
}

// Each slot holds one handler, so these replace any earlier ones. A slot added here must also be
// cleared in DetachValueCollection.
void TCursorWindow::HookValueCollection() {
  TValueCollection* table = FValueCollection;
  // Each handler checks that the window still lives: the table may outlive it.
  const QPointer<TCursorWindow> self(this);
  table->OnStdMeasurementsChanged = [self](TValueCollection*) {
    if (self) self->StdMeasurementsChanged();
  };
  table->OnAllowedStdMeasurementsChanged = [self](TValueCollection*) {
    if (self) self->AllowedStdMeasurementsChanged();
  };
  table->OnCaptionChanged = [self](TValueCollection* sender) {
    if (self) self->setWindowTitle(sender->GetCaption());
  };
  table->OnReleaseContainer = [self](TValueCollection*) {
    if (self) self->ReleaseValueCollection();
  };
  const auto connection = [self](TCustomSink*) {
    if (self) self->SourceConnectionChanged();
  };
  table->OnDisconnectedSource = connection;
  table->OnConnectSource = connection;
  const auto minMax = [self](TValueCollection*) {
    if (self) self->MinMaxValChanged();
  };
  table->OnMinMaxValChanged = minMax;
  table->OnMinMaxPhaseValChanged = minMax;
  table->OnDomainChanged = [self](TValueCollection*) {
    if (self) self->DomainChanged();
  };
  table->OnUseSubRangeChanged = [self](TValueCollection*) {
    if (self) self->UseSubRangeChanged();
  };
  // Appends the base information to the text the table has collected: an empty line, then the
  // heading and value rows with tabs between the cells.
  table->OnGetClipboardText = [self](TValueCollection*, QStringList& strings) {
    if (!self || !self->FValueCollection) return;
    TBaseInfoRows rows;
    self->FValueCollection->FillBaseInfoRows(rows, bioHeader | bioValues | bioClipboard);
    strings << QString();
    for (const TBaseInfoRow& row : rows) strings << QStringList(row.begin(), row.end()).join(u'\t');
  };
  table->OnSourceChanged = [self](TValueCollection*, int32_t, uint32_t changes) {
    if (self) self->ValueCollectionSourceChanged(changes);
  };
}

void TCursorWindow::DetachValueCollection() {
  TValueCollection* table = FValueCollection;
  if (!table) return;
  // Forgotten first, so that anything called back during the steps below finds no table and a
  // repeated call does nothing.
  FValueCollection = nullptr;
  // The table may have been given another list in the meantime; that one is left in place.
  if (table->SourceListView() == FMeasurementListView) table->SetSourceListView(nullptr);
  table->OnStdMeasurementsChanged = table->OnAllowedStdMeasurementsChanged = table->OnCaptionChanged =
      table->OnReleaseContainer = table->OnMinMaxValChanged = table->OnMinMaxPhaseValChanged = table->OnDomainChanged =
          table->OnUseSubRangeChanged = nullptr;
  table->OnDisconnectedSource = table->OnConnectSource = nullptr;
  table->OnGetClipboardText = nullptr;
  table->OnSourceChanged = nullptr;
}

// Detaching before closing means that nothing run by the close can reach the table through this
// window, and that the destructor won't report to it.
void TCursorWindow::ReleaseValueCollection() {
  DetachValueCollection();
  close();
}

void TCursorWindow::ValueCollectionHiding() {
  DetachValueCollection();
  // The table is telling its holders that it goes; the window follows once that has ended.
  deleteLater();
}

void TCursorWindow::SourceConnectionChanged() {
  UpdateBaseInfo();
  // Tells the layout that the size hint of the list may have changed with its sources.
  FMeasurementListView->updateGeometry();
}

void TCursorWindow::MinMaxValChanged() {
  // Nothing to refresh while the list has not been shown yet.
  if (FCommonListView->testAttribute(Qt::WA_WState_Created)) UpdateBaseInfo();
}

// The domain affects both the base information and the choice of measurements on offer, so both
// are refreshed.
void TCursorWindow::DomainChanged() {
  UpdateBaseInfo();
  AllowedStdMeasurementsChanged();
}

void TCursorWindow::UseSubRangeChanged() {
  UpdateBottomPanel();
  // Needed as well, because UpdateBottomPanel refills the rows only at the moment the panel
  // becomes visible.
  UpdateBaseInfo();
}

void TCursorWindow::ValueCollectionSourceChanged(uint32_t Changes) {
  // While a sub-range is in use, source changes don't refresh the panel. Otherwise one matching
  // bit is enough: 0x42 & 0x4E is 0x42 and refreshes, 0x30 & 0x4E is 0 and does not.
  if (FValueCollection && !FValueCollection->GetUseSubRange() && (Changes & kBaseInfoSourceChanges)) UpdateBaseInfo();
}

// These two toolbars may hold measurement buttons only. An action without data would read as
// ordinal 0 and be checked and hidden along with that measurement.
QList<QAction*> TCursorWindow::MeasurementItems() const {
  return FCursorMeasurementsToolbar->actions() + FMeasurementsToolbar->actions();
}

void TCursorWindow::StdMeasurementsChanged() {
  if (!FValueCollection) return;
  const TStdMeasurements chosen = FValueCollection->GetStdMeasurements();
  // QAction::setChecked doesn't emit triggered, so updating the buttons never runs
  // MeasurementItemClick and can't loop back to the table.
  for (QAction* item : MeasurementItems()) item->setChecked(Contains(chosen, item->data().toInt()));
}

void TCursorWindow::AllowedStdMeasurementsChanged() {
  if (!FValueCollection) return;
  const TStdMeasurements allowed = FValueCollection->CurrentlyAllowedStdMeasurements();
  for (QAction* item : MeasurementItems()) item->setVisible(Contains(allowed, item->data().toInt()));
}

void TCursorWindow::MeasurementItemClick(QAction* Item) {
  if (!FValueCollection) return;
  const TStdMeasurements bit = SetOf(TStdMeasurement(Item->data().toInt()));
  const TStdMeasurements old = FValueCollection->GetStdMeasurements();
  // The click has already flipped the button, so its state is the wanted one. With old 0101 and
  // bit 0010, checking gives 0111 and unchecking leaves 0101.
  FValueCollection->SetStdMeasurements(Item->isChecked() ? old | bit : old & ~bit);
}

void TCursorWindow::SetShowBaseInfo(bool value) {
  // Set even if the value is unchanged, so that the action and the field agree whether the call
  // comes from a click or from loading.
  FAcShowBaseInfo->setChecked(value);
  if (value == FShowBaseInfo) return;
  FShowBaseInfo = value;
  UpdateBottomPanel();
}

void TCursorWindow::UpdateBottomPanel() {
  // isVisibleTo ignores whether the window itself is on screen. With isVisible the panel would
  // count as hidden until the window is first shown.
  if (FBottomPanel->isVisibleTo(this) != FShowBaseInfo) {
    FBottomPanel->setVisible(FShowBaseInfo);
    if (FShowBaseInfo) UpdateBaseInfo();
  }
  AdjustHeight();
}

void TCursorWindow::UpdateBaseInfo() {
  if (!FValueCollection) return;
  TBaseInfoRows rows;
  FValueCollection->FillBaseInfoRows(rows, bioValues);
  const int count = int(rows.size());
  // Existing items are reused, and the heights are recalculated only when the number of rows
  // differs.
  if (FCommonListView->topLevelItemCount() != count) {
    // takeTopLevelItem hands the item over to the caller, which therefore has to delete it. An
    // item constructed with the list as its parent appends itself.
    while (FCommonListView->topLevelItemCount() > count)
      delete FCommonListView->takeTopLevelItem(FCommonListView->topLevelItemCount() - 1);
    while (FCommonListView->topLevelItemCount() < count) new QTreeWidgetItem(FCommonListView);
    UpdateBottomPanelHeight();
    AdjustHeight();
  }
  for (int r = 0; r < count; ++r)
    for (int c = 0; c < 5; ++c) FCommonListView->topLevelItem(r)->setText(c, rows[size_t(r)][size_t(c)]);
}

void TCursorWindow::UpdateBottomPanelHeight() {
  QTreeWidgetItem* first = FCommonListView->topLevelItem(0);
  // sizeHintForRow can return -1, so a present row counts as at least one pixel; an empty list
  // counts as 0.
  const int row = first ? std::max(FCommonListView->sizeHintForRow(0), 1) : 0;
  // The extra row leaves space for the heading: two rows of 18 pixels give 18 * 3 + 8 = 62, and an
  // empty list gives 8.
  FBottomPanel->setFixedHeight(row * (FCommonListView->topLevelItemCount() + 1) + 8);
}

void TCursorWindow::AdjustHeight(int32_t n) {
  // A negative n stands for the current number of rows; other values are taken as the row count to
  // fit.
  if (n < 0) n = FMeasurementListView->topLevelItemCount();
  const int32_t dock = FDock->sizeHint().height();
  // A hidden panel takes no space, although it keeps its fixed height for the next showing.
  const int32_t panel = FBottomPanel->isVisibleTo(this) ? FBottomPanel->height() : 0;
  FixClientHeight(*this, CursorWindowClientHeight(*FMeasurementListView, n, dock + panel));
}

bool TCursorWindow::eventFilter(QObject* watched, QEvent* event) {
  // The form watches the whole application, also while this window's controls are being made.
  if (FMeasurementListView && watched == FMeasurementListView->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      const auto* press = static_cast<QMouseEvent*>(event);
      if (press->button() == Qt::RightButton) {
        ListView1MouseDown(press->position().toPoint());
        // Swallowing the press keeps the list from handling it, so a right click doesn't alter the
        // selection.
        return true;
      }
    }
  }
  return TOwnForm::eventFilter(watched, event);
}

void TCursorWindow::ListView1MouseDown(const QPoint& pos) {
  // Probing at a fixed x near the left edge makes the row depend on the height of the click alone.
  QTreeWidgetItem* item = FMeasurementListView->itemAt(5, pos.y());
  int column = -1;
  if (item) {
    const QHeaderView* header = FMeasurementListView->header();
    int right = 0;
    // Sections are added up in the order they appear on screen, since that can differ from the
    // logical order, and the header offset accounts for scrolling. With widths 100, 60 and 60, a
    // click at 130 passes 100 and stops at 160, the second section. Beyond the last section the
    // column stays -1.
    for (int visual = 0; visual < header->count(); ++visual) {
      right += header->sectionSize(header->logicalIndex(visual));
      if (right >= pos.x() + header->offset()) {
        column = header->logicalIndex(visual);
        break;
      }
    }
  }
  const int row = item ? FMeasurementListView->indexOfTopLevelItem(item) : 0;
  // The first column stands for the whole measurement and offers its removal. Later columns stand
  // for single values, addressed by column - 1. Outside both, at column -1, none of the three
  // entries is shown.
  miRemoveMeasurement->setVisible(column == 0);
  miRemoveMeasurement->setData(row);
  miDisableValue->setVisible(column > 0);
  miEnableValue->setVisible(column > 0);
  if (column > 0 && FValueCollection) {
    const bool enabled = FValueCollection->GetMeasurementEnabled(row, column - 1);
    miDisableValue->setEnabled(enabled);
    // Enabling is offered only for a value that is switched off and that the table allows.
    miEnableValue->setEnabled(!enabled && FValueCollection->MeasurementAllowed(row, column - 1));
  }
  // Row and value index share one integer: row 3 and column 2 give 3 * 65536 + 1 = 196609, which
  // EnableValueClick splits into 3 and 1. The mask keeps a negative index from borrowing from the
  // row.
  const int tag = row * 65536 + ((column - 1) & 0xFFFF);
  miEnableValue->setData(tag);
  miDisableValue->setData(tag);
  // popup returns at once, before a choice is made, so the target has to travel in the data of the
  // actions.
  if (!FPopupMenu->actions().isEmpty()) FPopupMenu->popup(FMeasurementListView->viewport()->mapToGlobal(pos));
}

void TCursorWindow::EnableValueClick(QAction* Sender) {
  if (!FValueCollection) return;
  const int tag = Sender->data().toInt();
  // Both entries carry the same tag; which of them sent the click decides between enabling and
  // disabling.
  FValueCollection->SetMeasurementEnabled(tag >> 16, tag & 0xFFFF, Sender == miEnableValue);
}

uint32_t TCursorWindow::SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions) {
  // With the flag set, a chunk of its own is opened and handed back through AChunk, and the flag
  // is cleared. Otherwise the data goes straight into the chunk passed in.
  if (bParentChunk) {
    AChunk = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, "CUWI");
    bParentChunk = false;
  }
  SaveWindowRect(AIFF, AChunk, *this);
  const int32_t shown = FShowBaseInfo ? -1 : 0;
  AIFF->WriteChunkIn(AChunk, "SBIF", &shown, sizeof shown, true);
  if (FValueCollection) {
    // The table gets its own copies of the chunk pointer and the flag, so it opens a chunk below
    // this one and the caller's AChunk still names the window's chunk.
    PChunkItem table = AChunk;
    bool parent = true;
    FValueCollection->SaveToIFFStream(AIFF, table, parent, dwOptions);
  }
  return 0;
}

uint32_t TCursorWindow::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  if (!AIFF || !AChunk) return 0;
  LoadWindowRect(AIFF, AChunk, *this);
  int32_t shown = -1;
  // A chunk without this entry, or one that can't be read, counts as shown; so does any value
  // other than 0.
  if (!AIFF->ReadChunkFrom(AChunk, "SBIF", &shown, sizeof shown)) shown = -1;
  SetShowBaseInfo(shown != 0);
  // The window's place and panel state are restored even when no table is attached.
  if (!FValueCollection) return 0;
  // Walks the direct children and loads the first SINK chunk whose class ID is that of the value
  // table. The size is tested first because a GUID takes 16 bytes; chunks that don't match are
  // skipped.
  for (PChunkItem child = AChunk->pDeeper; child; child = child->pLower) {
    if (child->sID != iffid::RIFF || child->sTypeID != TFourChars("SINK")) continue;
    TIFFHelper helper(AIFF, child);
    if (helper.GetSize("CLID") < 16 || helper.ReadGUID("CLID", QUuid()) != TValueCollection::kClassGUID) continue;
    FValueCollection->LoadFromIFFStream(AIFF, child, dwOptions);
    break;
  }
  return 0;
}
