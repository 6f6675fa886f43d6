/*
 * Joins a row store, a table model, a filter and a table view into one grid widget with a toolbar.
 * Data enters through Add and goes into FRows; the filter then meets the new rows before the model
 * tells the view about them. Notices of FRows carry other changes to the model and to the filter's
 * Lua row. Long operations count themselves in FOperationDepth, and source calls that arrive
 * meanwhile wait in FDeferred until a timer runs them in order. The sort column and its direction
 * live in the frame, which sorts through SortBy and restores the order after a filter pass.
 */
#include "buselements/datagrid/data_grid_frame.h"

#include "buselements/datagrid/data_grid_export.h"
#include "buselements/datagrid/data_grid_model.h"
#include "buselements/datagrid/data_grid_sort.h"
#include "buselements/datagrid/data_grid_storage.h"
#include "buselements/datagrid/escape_poll.h"
#include "buselements/datagrid/filters/data_grid_filter.h"
#include "buselements/datagrid/filters/filter_output_pane.h"
#include "buselements/datagrid/filters/filter_panel.h"
#include "buselements/datagrid/filters/filter_settings.h"
#include "buselements/datagrid/filters/filter_table_splitter.h"
#include "buselements/datagrid/filters/snippets_form.h"
#include "buselements/lua/lua_filter_state.h"
#include "core/objects/exception.h"
#include "buselements/lua/data_grid_lua_row.h"
#include "coregui/uibase/kx_toolbar_combo_box.h"
#include "core/iff/iff_stream.h"
#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/image_strips.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/image_list_icon.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "graph/custom_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/grid.h"
#include "graph/scale_container.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/type_info.h"
#include "objectmodel/values/text_format.h"
#include "objectmodel/values/unit_constants.h"
#include "ui/sourcerows/main_graph_view.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Both arrays are indexed by the numeric value of TDataGridMode, so their order has to follow the
// enumeration, as do the names in DataGridModeType.
constexpr uint32_t kModeTextIDs[3] = {KXID_GRID_MODE_NO_COMMON, KXID_GRID_MODE_COMMON_COLUMNS,
                                      KXID_GRID_MODE_COMMON_ROWS};
constexpr int kModeImages[3] = {13, 11, 12};
// Days between 1899-12-30, the scales' date origin, and 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;

// A long operation of the grid: its looks at Escape let events through, and what they bring
// waits until it ended; its window stays meanwhile.
class TOperation {
 public:
  // The depth is a counter and no flag because operations nest: AddNow can run FitColumns inside
  // its own, and the grid counts as free only when the outermost has ended.
  TOperation(int& depth, QWidget* grid) : FDepth(depth), FMark(grid) { ++FDepth; }
  ~TOperation() { --FDepth; }
  // A copy would lower the depth a second time when it goes.
  TOperation(const TOperation&) = delete;
  TOperation& operator=(const TOperation&) = delete;

 private:
  int& FDepth;
  const TBusyGridMark FMark;
};

// Column 0 looks like a row header; its text is bold in selected rows.
class TRowNumberDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() != 0) return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionHeader header;
    header.rect = option.rect.adjusted(0, 0, 1, 1);
    header.state = QStyle::State_Enabled | QStyle::State_Raised;
    header.text = index.data(Qt::DisplayRole).toString();
    header.textAlignment = Qt::AlignCenter;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // CE_HeaderSection draws the background and frame without a label, so the text is drawn
    // separately below in a font that can be bold.
    style->drawControl(QStyle::CE_HeaderSection, &header, painter, widget);
    QFont font = option.font;
    font.setBold(option.state & QStyle::State_Selected);
    // The painter also draws the other cells; without save and restore the bold font would stay
    // set for them.
    painter->save();
    painter->setFont(font);
    painter->drawText(option.rect, Qt::AlignCenter, header.text);
    painter->restore();
  }
};

}  // namespace

PTypeInfo DataGridModeType() {
  // Both statics are set up once, at the first call. The type has to outlive that call, since its
  // address is registered with the texts and handed to callers.
  static const TKxTypeInfo type =
      TKxTypeInfo::Enumeration(QStringLiteral("TDataGridMode"), {"dgmNoCommon", "dgmCommonColumns", "dgmCommonRows"});
  static const bool texts = [] {
    AddEnumItemStringIDs(&type, {kModeTextIDs[0], kModeTextIDs[1], kModeTextIDs[2]});
    return true;
  }();
  (void)texts;
  return &type;
}

const TPublishedClass* TDataGridFrame::PublishedClass() const {
  // One description, built at the first call, serves all frames. Its setters are the ones the
  // toolbar uses, so a published property change meets the same checks and notices as a click.
  static const TPublishedClass cls = [] {
    using T = TDataGridFrame;
    TPublishedClass c(QStringLiteral("TDataGridFrame"));
    c.Publish<T>()
        .Property(
            "Mode", DataGridModeType(), [](const T& f) { return f.Mode(); },
            [](T& f, TDataGridMode v) { f.SetMode(v); })
        .Property(
            "AutoScroll", [](const T& f) { return f.AutoScroll(); }, [](T& f, bool v) { f.SetAutoScroll(v); })
        .Property(
            "Collect", [](const T& f) { return f.Collect(); }, [](T& f, bool v) { f.SetCollect(v); })
        .Property(
            "SetGraphCursors", [](const T& f) { return f.SetGraphCursors(); },
            [](T& f, bool v) { f.SetSetGraphCursors(v); })
        .Property(
            "Filter", [](const T& f) { return f.Filter(); }, [](T& f, bool v) { f.SetFilter(v); })
        .Property(
            "MaxRowCount", [](const T& f) { return int32_t(f.MaxRowCount()); },
            [](T& f, int32_t v) { f.SetMaxRowCount(v); })
        .Method("Reset", &T::Reset)
        .Method("Clear", &T::Clear)
        .Method("ExportData", &T::ExportData)
        .Method("CopyToClipboard", &T::CopyToClipboard)
        .Method("AutoSizeColumns", &T::AutoSizeColumns);
    return c;
  }();
  return &cls;
}

TDataGridFrame::TDataGridFrame(QWidget* parent) : QWidget(parent) {
  FToolImages = new TPNGImageList(this);
  ToolbarImageLists().Add(FToolImages);
  FToolImages->SetListID(MainImageSet());

  // The model has to exist before the notices below are bound, as they call it.
  FModel = new TDataGridModel(FRows, this);
  FDeferredTimer = new QTimer(this);
  FDeferredTimer->setSingleShot(true);
  connect(FDeferredTimer, &QTimer::timeout, this, [this] { RunDeferred(); });
  // FRows reports before and after a change of its rows, and the model turns the pair into one
  // bracket around that change.
  FRows.Notices.RowsAboutToChange = [this] { FModel->BeginChange(); };
  FRows.Notices.RowsChanged = [this] { FModel->EndChange(); };
  FRows.Notices.FrontRowsDropped = [this](int64_t count) { FModel->FrontRowsDropped(count); };
  FRows.Notices.ColumnChanged = [this](int32_t column) { FModel->ColumnChanged(column); };
  FFilter = std::make_unique<TDataGridFilter>(FRows);
  // Which columns are visible, and in what order, is known to the table view alone, so the filter
  // asks through this callback. FTree is created further down; nothing may ask before that.
  FFilter->VisibleColumns = [this] { return VisibleColumnsInDisplayOrder(); };
  FFilter->PassBracket = [this](const std::function<void()>& pass) { FilterPass(pass); };
  // The shared pointer makes copies of this function use one and the same poll.
  FFilter->AbortCheck = [escape = std::make_shared<TEscapePoll>()] { return (*escape)(); };
  // The model doesn't decide which rows are shown; it asks the filter for the positions within a
  // range. A view row and a grid row can therefore differ, and GridRow translates between them.
  FModel->SetShownRows([this](int64_t first, int64_t count, std::vector<uint32_t>& shown) {
    return FFilter->AppendShownPositions(first, count, shown);
  });
  TDataGridLuaGridRow& luaRow = FFilter->LuaRow();
  // Lua knows a row by its id, as its position changes with sorting. The row is searched from the
  // front, and an id that is gone gives an empty text.
  luaRow.OnColumnText = [this](TRowId id, int32_t column) {
    for (int64_t p = 0; p < FRows.RowCount(); ++p)
      if (FRows.RowId(p) == id) return FRows.CellText(p, column);
    return QString();
  };
  luaRow.OnSourceColor = [this](uint64_t sourceId) { return FRows.GetSourceColor(sourceId); };
  FRows.Notices.RowsCleared = [this] { FFilter->RowsCleared(); };
  // The source and column notices keep the names that Lua sees in step with FRows.
  FRows.Notices.SourceAdded = [this](uint64_t id) { FFilter->LuaRow().AddSource(id, FRows.GetSourceName(id)); };
  FRows.Notices.SourceRenamed = [this](uint64_t id) { FFilter->LuaRow().RenameSource(id, FRows.GetSourceName(id)); };
  FRows.Notices.SourceRemoved = [this](uint64_t id) { FFilter->LuaRow().RemoveSource(id); };
  FRows.Notices.ColumnAdded = [this](int32_t column) {
    FFilter->LuaRow().AddColumn(column, FRows.ColumnState(column).Caption);
  };
  FRows.Notices.ColumnsReset = [this] { FFilter->LuaRow().Reset(); };

  FTree = new QTableView(this);
  // The model is set before the connection below is made. Slots run in the order they were
  // connected, so the view has dealt with the inserted rows before it is told to scroll to them.
  FTree->setModel(FModel);
  // Rows a large grid's view hears of later scroll into view then.
  connect(FModel, &QAbstractItemModel::rowsInserted, this, [this] {
    if (FAutoScroll) FTree->scrollToBottom();
  });
  FTree->setItemDelegateForColumn(0, new TRowNumberDelegate(FTree));
  FTree->verticalHeader()->hide();
  // With a fixed height the view needn't measure the contents of each row.
  FTree->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FTree->verticalHeader()->setDefaultSectionSize(FTree->fontMetrics().height() + 4);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setWordWrap(false);
  QHeaderView* header = FTree->horizontalHeader();
  header->setSectionsMovable(true);
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  // Section -1 shows no arrow, which stands for no sort column, as FSortColumn does with -1.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  // HeaderClicked reads the position only for the right button, so the left click passes an empty
  // one.
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int section) { HeaderClicked(section, Qt::LeftButton, QPoint()); });
  connect(header, &QHeaderView::customContextMenuRequested, this,
          [this, header](const QPoint& at) { HeaderClicked(header->logicalIndexAt(at), Qt::RightButton, at); });
  // The clicked index counts shown rows; GridRow gives the position in FRows, which differs once
  // the filter hides rows above.
  connect(FTree, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { SetGraphOntoRow(FModel->GridRow(index.row())); });

  FHeaderPopup = new QMenu(this);
  // Needs FToolImages for the icons and their size, and gives the layout below its toolbar.
  BuildToolbar();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FDefToolBar);
  FFilterPanel = new TDataGridFilterPanel(*FFilter, FRows, this);
  FFilterPanel->hide();
  layout->addWidget(FFilterPanel);
  FFilterTableSplitter = new TFilterTableSplitter(FFilterPanel, this);
  FFilterPanel->SetSplitter(FFilterTableSplitter);
  layout->addWidget(FFilterTableSplitter);
  // The bar leaves the grid as little room as it leaves the panel.
  FTree->setMinimumHeight(TFilterTableSplitter::kMinSize);
  layout->addWidget(FTree, 1);
  // Toolbar, panel and splitter take places 0 to 2 of the layout; 3 is the place of the table.
  // Another widget added above the table would shift this number.
  FFilterOutput = new TFilterOutputPane(layout, 3, FTree);
  FFilter->OnWriteOutput = [this](const QString& text) {
    FFilterOutput->Write(text, FFilter->OutputFont, FFilter->OutputBold, FFilter->OutputColor);
  };
  FFilter->OnClearOutput = [this] { FFilterOutput->Clear(); };
  // ShowSnippets throws when the Lua function fails. The exception is turned into a message here,
  // so that it doesn't run on into the panel's click handling.
  FFilterPanel->OnSnippets = [this] {
    try {
      ShowSnippets();
    } catch (const Exception& e) {
      ShowError(e.Message());
    }
  };
  UpdateActions();
}

TDataGridFrame::~TDataGridFrame() {
  // Its closing hook reaches this frame's members, so it goes while they are still there.
  delete FSnippetsForm;
  // Called while rows, filter and view still exist, so the hook can still use the frame.
  if (OnDestroy) OnDestroy();
  // The view lets go of the model first, then the notices are emptied, and only then are the rows
  // reset. In this order the reset calls neither the model nor the filter.
  FTree->setModel(nullptr);
  FRows.Notices = TDataGridRowNotices();
  FRows.Reset();
}

// Makes an action owned by the frame. The tooltip takes the caption as it is now, so a text
// changed later leaves it alone.
QAction* TDataGridFrame::NewAction(uint32_t captionID, int image, std::function<void()> execute, bool checkable) {
  auto* action = new TKXAction(UIString(captionID), this);
  action->setIcon(ImageListIcon(FToolImages, image));
  action->setToolTip(action->text());
  action->setCheckable(checkable);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(action, &QAction::triggered, this, [execute] { execute(); });
  // The shortcut context covers the widgets an action was added to and their children. Adding it
  // to the frame makes Ctrl+C work in this grid only while the focus is inside it.
  addAction(action);
  return action;
}

void TDataGridFrame::BuildToolbar() {
  FDefToolBar = new QToolBar(this);
  FDefToolBar->setFloatable(false);
  FDefToolBar->setMovable(false);
  FDefToolBar->setIconSize(QSize(FToolImages->Width(), FToolImages->Height()));
  FAcReset = NewAction(KXID_RESET_LAYOUT, 21, [this] { Reset(); });
  FAcClear = NewAction(KXID_CLEAR, 5, [this] { Clear(); });
  FAcExportData = NewAction(KXID_EXPORT_DATA, 184, [this] { ExportData(); });
  // Only the text gains the dots; the tooltip keeps the plain caption.
  FAcExportData->setText(UIString(KXID_EXPORT_DATA) + QStringLiteral("..."));
  FAcCopyToClipboard = NewAction(KXID_COPY_TO_CLIPBOARD, 10, [this] { CopyToClipboard(); });
  FAcCopyToClipboard->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
  FAcAutoSizeColumns = NewAction(KXID_GRID_AUTO_SIZE_COLUMNS, 8, [this] { AutoSizeColumns(); });
  // The toggle actions ask the property and set its opposite. The setter then calls setChecked,
  // which doesn't emit triggered, so the call doesn't come back here.
  FAcAutoScroll = NewAction(
      KXID_GRID_AUTO_SCROLL, 2, [this] { SetAutoScroll(!AutoScroll()); }, true);
  FAcCollect = NewAction(
      KXID_GRID_COLLECT, 126, [this] { SetCollect(!Collect()); }, true);
  FAcCollect->setChecked(Collect());
  FAcSelectColumns = NewAction(KXID_GRID_SELECT_COLUMNS, 9, [this] { SelectColumns(); });
  FAcSetGraphCursors = NewAction(
      KXID_GRID_SET_GRAPH_CURSORS, 72, [this] { SetSetGraphCursors(!SetGraphCursors()); }, true);
  FAcSetGraphCursors->setChecked(SetGraphCursors());
  FAcFilter = NewAction(
      KXID_FILTER, 16, [this] { SetFilter(!Filter()); }, true);
  // With a single source the action opens its settings directly; with more, the choice is made in
  // the menu that UpdateSourceSettings fills.
  FAcSourceSettingsWindow = NewAction(KXID_GRID_SOURCE_SETTINGS, 26, [this] {
    if (FSourceObjects.size() == 1) ShowObjectEditForm(FSourceObjects.front());
  });
  FSourceSettingsMenu = new QMenu(this);
  FAcSourceSettingsWindow->setMenu(FSourceSettingsMenu);

  FCbMode = new TKxSpTBXComboBox(FDefToolBar);
  FCbMode->setIconSize(QSize(FToolImages->Width(), FToolImages->Height()));
  FCbMode->setMinimumWidth(FToolImages->Width() + 22);
  FCbMode->SetAutoDropDownWidthRightMargin(8);
  // The list is filled on demand, so it can be empty for a while. Code that selects a mode in it
  // checks count() first.
  FCbMode->OnReadyToBeFilled = [this](TKxSpTBXComboBox*) { FillModeSelector(); };
  // activated comes only from the user's choice, so setCurrentIndex in SetMode and
  // FillModeSelector doesn't lead back here.
  connect(FCbMode, &QComboBox::activated, this, [this](int index) {
    SetMode(TDataGridMode(FCbMode->itemData(index).toInt()));
    FCbMode->setToolTip(FCbMode->itemText(index));
  });

  FSeMaxRowCount = new QSpinBox(FDefToolBar);
  FSeMaxRowCount->setObjectName(QStringLiteral("MaxRowCount"));
  // Zero has to stay the minimum, because a spin box shows its special text, here the one for no
  // row limit, only at its lowest value.
  FSeMaxRowCount->setRange(0, int(TDataGridRows::kMaxRowLimit));
  FSeMaxRowCount->setSpecialValueText(UIString(KXID_GRID_NO_ROW_LIMIT));
  FSeMaxRowCount->setGroupSeparatorShown(true);
  FSeMaxRowCount->setToolTip(UIString(KXID_GRID_MAX_ROW_COUNT));
  // A count typed digit by digit applies once, not as each of the smaller counts on the way.
  FSeMaxRowCount->setKeyboardTracking(false);
  // valueChanged also fires when code sets the value, so UpdateRowLimit blocks it while it shows
  // the current limit.
  connect(FSeMaxRowCount, &QSpinBox::valueChanged, this, [this](int count) { SetMaxRowCount(count); });
  FLbDroppedRows = new QLabel(FDefToolBar);
  FLbDroppedRows->setObjectName(QStringLiteral("DroppedRows"));

  FDefToolBar->addAction(FAcReset);
  FDefToolBar->addWidget(FCbMode);
  FDefToolBar->addSeparator();
  FDefToolBar->addAction(FAcExportData);
  FDefToolBar->addAction(FAcCopyToClipboard);
  FDefToolBar->addSeparator();
  FDefToolBar->addAction(FAcClear);
  FDefToolBar->addAction(FAcCollect);
  FDefToolBar->addWidget(FSeMaxRowCount);
  // A widget in a toolbar is shown and hidden through the action that addWidget returns, so that
  // action is kept as well as the label.
  FAcDroppedRows = FDefToolBar->addWidget(FLbDroppedRows);
  FAcDroppedRows->setVisible(false);
  for (QAction* action : {FAcSetGraphCursors, FAcAutoScroll, FAcAutoSizeColumns}) FDefToolBar->addAction(action);
  FDefToolBar->addSeparator();
  FDefToolBar->addAction(FAcSelectColumns);
  FDefToolBar->addSeparator();
  FDefToolBar->addAction(FAcFilter);
  FDefToolBar->addAction(FAcSourceSettingsWindow);
  FDefToolBar->addSeparator();
}

void TDataGridFrame::FillModeSelector() {
  FCbMode->clear();
  for (int mode = 0; mode < 3; ++mode)
    FCbMode->addItem(ImageListIcon(FToolImages, kModeImages[mode]), UIString(kModeTextIDs[mode]), mode);
  FCbMode->setCurrentIndex(int(Mode()));
  FCbMode->setToolTip(FCbMode->currentText());
  // SetMode refuses a change once there are columns, so the list is disabled from then on.
  FCbMode->setEnabled(FRows.ColumnCount() == 0);
}

// A running Lua filter counts as busy even when no TOperation is alive.
bool TDataGridFrame::Busy() const { return FOperationDepth > 0 || FFilter->Lua().Running(); }

// True means the call was queued and the caller must not run it itself. A free grid still queues
// while older calls wait; otherwise a rename sent after a waiting part of data would overtake it.
bool TDataGridFrame::Deferred(std::function<void()> call) {
  if (!Busy() && FDeferred.empty()) return false;
  FDeferred.push_back(std::move(call));
  if (!FDeferredTimer->isActive()) FDeferredTimer->start(0);
  return true;
}

void TDataGridFrame::RunDeferred() {
  while (!FDeferred.empty()) {
    // Asked again at the operation's next look at Escape, or when it ended.
    if (Busy()) {
      FDeferredTimer->start(0);
      return;
    }
    // Taken out of the queue before it runs, as the call may itself queue or run others. Busy is
    // asked again before each call.
    const std::function<void()> call = std::move(FDeferred.front());
    FDeferred.pop_front();
    call();
  }
}

// For a queued part, true says only that it waits; the result of its later AddNow goes to nobody.
bool TDataGridFrame::Add(const TKXDataPtr& data, uint64_t sourceId) {
  if (Deferred([this, data, sourceId] { AddNow(data, sourceId); })) return true;
  return AddNow(data, sourceId);
}

// Names and colours pass through the same queue as the data, so they keep their place between the
// parts.
void TDataGridFrame::SetSourceName(uint64_t sourceId, const QString& name) {
  const auto rename = [this, sourceId, name] { FRows.SetSourceName(sourceId, name); };
  if (!Deferred(rename)) rename();
}

void TDataGridFrame::SetSourceColor(uint64_t sourceId, uint32_t color) {
  const auto colour = [this, sourceId, color] { FRows.SetSourceColor(sourceId, color); };
  if (!Deferred(colour)) colour();
}

// Stores one part and picks the cheapest way to show it. The counters are read before the rows
// change, since only comparing them afterwards tells what the row limit and the filter did
// meanwhile.
bool TDataGridFrame::AddNow(const TKXDataPtr& data, uint64_t sourceId) {
  const TOperation operation(FOperationDepth, this);
  const int64_t rowsBefore = FRows.RowCount();
  const int32_t columnsBefore = FRows.ColumnCount();
  const uint64_t visibility = FFilter->VisibilityEpoch();
  const uint64_t resets = FModel->Resets();
  const int64_t droppedBefore = FRows.RowsDroppedByLimit();
  // The old count is only a first value, which FRows.Add can correct. It would be the wrong start
  // once the limit dropped rows from the front: with 10 of 100 gone, the new rows begin at 90.
  int64_t firstNew = rowsBefore;
  const bool added = FRows.Add(data, sourceId, &firstNew);
  // The limit's removal from a sorted grid resets the model before the filter met the new rows.
  const bool limitReset = FModel->Resets() != resets && FRows.RowsDroppedByLimit() != droppedBefore;
  // The filter goes before the model, because the model asks it which of the new rows are shown.
  FFilter->FilterNodesFrom(firstNew);
  // A part costs what its rows cost: the view hears of them as inserted rows, unless the filter
  // changed older rows too.
  if (FFilter->VisibilityEpoch() != visibility || limitReset)
    FModel->Refresh();
  else
    FModel->RowsAppended();
  // Inserting rows doesn't repaint those already on screen, so in this mode the view is also told
  // that cells changed.
  if (Mode() == dgmCommonRows) FModel->CellsChanged();
  if (FRows.ColumnCount() != columnsBefore) UpdateColumns();
  // Also true for the first part after Clear. Growing only leaves columns alone that are already
  // wide enough.
  if (rowsBefore == 0 && FRows.RowCount() > 0) {
    // The first data: fit the columns, growing only; beyond 999 rows by the rows in view.
    FitColumns(FRows.RowCount() <= 999, true);
  }
  // Compared with firstNew and not with rowsBefore: at the limit the count can stay the same
  // although new rows came.
  if (FAutoScroll && FRows.RowCount() > firstNew) FTree->scrollToBottom();
  UpdateActions();
  return added;
}

void TDataGridFrame::ChangeSourceId(uint64_t oldId, uint64_t newId) {
  const auto change = [this, oldId, newId] {
    FRows.ChangeSourceId(oldId, newId);
    FModel->Refresh();
  };
  if (!Deferred(change)) change();
}

// Rebuilds the header menu with one item for each column, hidden ones included. The position of an
// item equals its column index, and both the click handler and SelectColumns rely on that.
void TDataGridFrame::UpdateColumns() {
  // New columns: their visibility and their header menu items.
  for (int32_t c = 0; c < FRows.ColumnCount(); ++c) FTree->setColumnHidden(c, !FRows.GetColumnVisible(c));
  FHeaderPopup->clear();
  for (int32_t c = 0; c < FRows.ColumnCount(); ++c) {
    QAction* item = FHeaderPopup->addAction(FRows.ColumnState(c).MenuCaption);
    item->setCheckable(true);
    item->setChecked(FRows.GetColumnVisible(c));
    item->setData(c);
    // The click has already flipped the item's check mark. View and item are then set from FRows,
    // so the three agree whatever the toggle did.
    connect(item, &QAction::triggered, this, [this, c] {
      FRows.ToggleColumnVisibleByUser(c);
      FTree->setColumnHidden(c, !FRows.GetColumnVisible(c));
      if (QAction* a = FHeaderPopup->actions().value(c)) a->setChecked(FRows.GetColumnVisible(c));
    });
  }
  if (FCbMode) FCbMode->setEnabled(FRows.ColumnCount() == 0);
}

void TDataGridFrame::UpdateActions() {
  const bool columns = FRows.ColumnCount() > 0, rows = columns && FRows.RowCount() > 0;
  FAcReset->setEnabled(columns);
  FAcAutoSizeColumns->setEnabled(columns);
  FAcSelectColumns->setEnabled(columns);
  FAcClear->setEnabled(rows);
  FAcExportData->setEnabled(rows);
  FAcCopyToClipboard->setEnabled(rows);
  UpdateRowLimit();
}

// Null and objects already listed are ignored, so each source has one menu item.
void TDataGridFrame::AddSourceObject(IKXObject* object) {
  if (object && !FSourceObjects.contains(object)) FSourceObjects.append(object);
  UpdateSourceSettings();
}

// The list and the menu items hold plain pointers, so an object has to be removed here before it
// is destroyed. Rebuilding the menu drops the item that refers to it.
void TDataGridFrame::RemoveSourceObject(IKXObject* object) {
  FSourceObjects.removeAll(object);
  UpdateSourceSettings();
}

void TDataGridFrame::UpdateSourceSettings() {
  FAcSourceSettingsWindow->setEnabled(!FSourceObjects.isEmpty());
  FSourceSettingsMenu->clear();
  // With no source or just one the menu stays empty; the action itself handles the single one.
  if (FSourceObjects.size() < 2) return;
  for (qsizetype i = 0; i < FSourceObjects.size(); ++i) {
    IKXObject* object = FSourceObjects[i];
    QAction* item = FSourceSettingsMenu->addAction(object->GetName(0, nfAliasIfAvailable | nfShort));
    item->setData(int(i));
    connect(item, &QAction::triggered, this, [object] { ShowObjectEditForm(object); });
  }
}

// Refuses values past the last mode, and any change once columns exist; Reset has to remove them
// first. A refused call sends no notice.
void TDataGridFrame::SetMode(TDataGridMode mode) {
  if (mode == Mode() || mode > dgmCommonRows || FRows.ColumnCount() > 0) return;
  FRows.SetMode(mode);
  if (FCbMode->count() > int(mode)) FCbMode->setCurrentIndex(int(mode));
  if (OnPropertyChanged) OnPropertyChanged(QStringLiteral("Mode"));
}

void TDataGridFrame::SetAutoScroll(bool value) {
  if (value == FAutoScroll) return;
  FAutoScroll = value;
  FAcAutoScroll->setChecked(value);
  if (value && FRows.RowCount() > 0) FTree->scrollToBottom();
  if (OnPropertyChanged) OnPropertyChanged(QStringLiteral("AutoScroll"));
}

void TDataGridFrame::SetCollect(bool value) {
  if (value == Collect()) return;
  FRows.SetCollect(value);
  FAcCollect->setChecked(value);
  if (OnPropertyChanged) OnPropertyChanged(QStringLiteral("Collect"));
}

// The old limit is compared with what FRows holds afterwards, not with count, so a value that
// FRows didn't take over as given is reported correctly and the spin box shows the limit in force.
void TDataGridFrame::SetMaxRowCount(int64_t count) {
  const int64_t before = FRows.MaxRowCount();
  FRows.SetMaxRowCount(count);
  UpdateRowLimit();
  if (FRows.MaxRowCount() != before && OnPropertyChanged) OnPropertyChanged(QStringLiteral("MaxRowCount"));
}

void TDataGridFrame::UpdateRowLimit() {
  if (FSeMaxRowCount->value() != FRows.MaxRowCount()) {
    // Without the blocker setValue would emit valueChanged and call SetMaxRowCount again.
    const QSignalBlocker quiet(FSeMaxRowCount);
    FSeMaxRowCount->setValue(int(FRows.MaxRowCount()));
  }
  const int64_t dropped = FRows.RowsDroppedByLimit();
  FAcDroppedRows->setVisible(dropped > 0);
  if (dropped > 0) FLbDroppedRows->setText(FormatText(UIString(KXID_GRID_ROWS_DROPPED_BY_LIMIT), {qint64(dropped)}));
}

void TDataGridFrame::SetSetGraphCursors(bool value) {
  if (value == FSetGraphCursors) return;
  FSetGraphCursors = value;
  FAcSetGraphCursors->setChecked(value);
  if (OnPropertyChanged) OnPropertyChanged(QStringLiteral("SetGraphCursors"));
}

void TDataGridFrame::Reset() {
  RunDeferred();  // what came before goes first
  FRows.Reset();
  FModel->Refresh();
  // The columns are gone, so their index must not stay behind as the sort column; FilterPass would
  // look it up in FRows.
  FSortColumn = -1;
  FTree->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  UpdateColumns();
  UpdateActions();
}

// Unlike Reset, it leaves the sort column, the header menu and the mode selector as they are.
void TDataGridFrame::Clear() {
  RunDeferred();
  FRows.Clear();
  UpdateActions();
}

// The right button opens the column menu, even beside the last column; the left one sorts and
// needs a real section.
void TDataGridFrame::HeaderClicked(int section, Qt::MouseButton button, const QPoint& at) {
  if (button == Qt::RightButton) {
    FHeaderPopup->popup(FTree->horizontalHeader()->mapToGlobal(at));
    return;
  }
  if (button != Qt::LeftButton || section < 0) return;
  // A second click on the same column turns the direction round, while another column takes over
  // the current one. After column 2 descending, a click on 5 sorts it descending and the next
  // click ascending.
  SortBy(section, section == FSortColumn ? !FSortDescending : FSortDescending);
}

// Column -1 is allowed: it removes the arrow and leaves the rows in their present order. Other
// indexes outside the columns change nothing.
void TDataGridFrame::SortBy(int32_t column, bool descending) {
  if (column < -1 || column >= FRows.ColumnCount()) return;
  FSortColumn = column;
  FSortDescending = descending;
  FTree->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  const TOperation operation(FOperationDepth, this);
  if (column >= 0) SortDataGridRows(FRows, column, descending, nullptr);
}

bool TDataGridFrame::Filter() const { return FFilter->Enabled(); }

// The controls are brought into their new state first, then listeners hear of the property, and
// only then are the rows filtered or all shown again. The panel's feedback comes last, as it
// reports on that result.
void TDataGridFrame::SetFilter(bool value) {
  if (value == FFilter->Enabled()) return;
  FFilter->SetEnabled(value);
  FAcFilter->setChecked(value);
  FFilterPanel->setVisible(value);
  if (value) {
    FFilterPanel->FillColumns();
    FFilterPanel->UpdateFilterControls();
  } else {
    // Switching off also forgets the output's font, bold and colour, so the next output starts
    // from the defaults.
    FFilterTableSplitter->hide();
    FFilterOutput->Remove();
    FFilter->OutputFont.clear();
    FFilter->OutputBold = false;
    FFilter->OutputColor = 0;
  }
  if (OnPropertyChanged) OnPropertyChanged(QStringLiteral("Filter"));
  if (value)
    FFilter->UpdateFiltering();
  else
    FFilter->FilterNodesReset();
  FFilterPanel->UpdateFilterFeedback();
}

// The form is built and filled once and only shown again afterwards, until it is destroyed.
void TDataGridFrame::ShowSnippets() {
  if (FSnippetsForm == nullptr) {
    FSnippetsForm = new TSnippetsForm(this);
    FSnippetsForm->OnSnippetClick = [this](const QString& snippet) { FFilterPanel->InsertSnippet(snippet); };
    // The two filter hooks call through FSnippetsForm, so they are cleared together with the
    // pointer. The next call then builds a new form.
    connect(FSnippetsForm, &QObject::destroyed, this, [this] {
      FSnippetsForm = nullptr;
      FFilter->OnAddSnippetsNode = nullptr;
      FFilter->OnFullExpandSnippets = nullptr;
    });
    // Set before the Lua call below, whose function fills the tree through these two hooks.
    FFilter->OnAddSnippetsNode = [this](int64_t parent, const QString& caption, const QString& snippet,
                                        const QVariant& help, const QString& comment) {
      return FSnippetsForm->AddNode(parent, caption, snippet, help, comment);
    };
    FFilter->OnFullExpandSnippets = [this](int64_t node) { return FSnippetsForm->FullExpand(node); };
    // The module offers snippets for the sources of the first selected row, else the first row.
    const std::vector<int64_t> selected = SelectedGridRows();
    // Gives -1 for an empty grid, and the Lua row is then left unset for the call.
    const int64_t position = !selected.empty() ? selected.front() : FRows.RowCount() > 0 ? 0 : -1;
    TDataGridLuaGridRow& row = FFilter->LuaRow();
    // The Lua row gets the address of this local, so it must not keep it beyond this block.
    const TGridRowData data = position >= 0 ? FRows.RowData(position) : TGridRowData();
    if (position >= 0) row.SetRow(FRows.RowId(position), &data, FRows.SourceElements(position));
    const TLuaCallResult result = FFilter->Lua().CallGlobal("filter_fill_snippets_tree", true);
    // Stands before the check of the result, so the address is taken back after a failed call too.
    row.SetRow(0, nullptr, {});
    if (!result.Ok)
      throw Exception(
          QStringLiteral("Lua error in '%1': '%2'").arg(QStringLiteral("filter_fill_snippets_tree"), result.Error));
    PlaceSnippetsForm();
  }
  FSnippetsForm->show();
}

// Beside the right edge of the window, at the height of the snippets button, inside the desktop.
void TDataGridFrame::PlaceSnippetsForm() {
  const QToolButton* add = FFilterPanel->SnippetsButton();
  // A frame without a parent is measured itself.
  const QWidget* host = parentWidget() ? parentWidget() : this;
  FSnippetsForm->adjustSize();  // the size it opens with
  int left = host->x() + host->width() - 14;
  int top = add->mapToGlobal(QPoint(0, add->y())).y();
  const QRect desktop = screen()->availableVirtualGeometry();
  // Keeps the right edge on the desktop. On one 1920 wide starting at 0, a form 300 wide beside a
  // window that ends at 1900 would start at 1886 and is moved to 1620. The next line does the same
  // for the bottom edge.
  left = std::min(left, desktop.x() + desktop.width() - FSnippetsForm->width());
  top = std::min(top, desktop.y() + desktop.height() - FSnippetsForm->height());
  FSnippetsForm->move(left, top);
}

// Lua filters meet the rows in time order.
void TDataGridFrame::FilterPass(const std::function<void()>& pass) {
  const TOperation operation(FOperationDepth, this);
  // A Lua filter may count or compare rows: it meets them in time order.
  constexpr int32_t kAbsoluteBeginPseudoColumn = 1000000 + icBeginTimeAbsolute;
  // SortDataGridRows is called directly below and not through SortBy, so the frame's sort column
  // and arrow stay as they are during the detour.
  const int32_t sortColumn = FSortColumn;
  // Only an ascending sort by the plain absolute begin time already gives the order Lua needs. A
  // column with a translator doesn't count, whatever its field index.
  const bool sortedByTime = sortColumn >= 0 && !FSortDescending &&
                            FRows.Columns()[size_t(sortColumn)].nTranslatorIndex < 0 &&
                            FRows.Columns()[size_t(sortColumn)].nFieldIndex == icBeginTimeAbsolute;
  // Other filter modes, a grid without a sort column and one already in time order save both
  // sorts.
  const bool resort = FFilter->Mode() == fmLuaExpression && sortColumn >= 0 && !sortedByTime;
  // One bracket covers both sorts and the pass, so the view gets the end result and not the time
  // order in between. With column 3 descending, the rows go to time order, through the filter and
  // back to column 3 descending.
  FModel->BeginChange();
  if (resort) SortDataGridRows(FRows, kAbsoluteBeginPseudoColumn, false, nullptr);
  pass();
  if (resort) SortDataGridRows(FRows, sortColumn, FSortDescending, nullptr);
  FModel->EndChange();
}

// The filter, copying and the export share this list, so they agree on the columns and their
// order.
std::vector<int32_t> TDataGridFrame::VisibleColumnsInDisplayOrder() const {
  std::vector<int32_t> columns;
  for (int32_t column : DisplayOrder())
    if (!FTree->isColumnHidden(column)) columns.push_back(column);
  return columns;
}

std::vector<int64_t> TDataGridFrame::SelectedGridRows() const {
  std::vector<int64_t> rows;
  if (!FTree->selectionModel()) return rows;
  // A selected row the limit removed, while the view has not heard of it yet, is none.
  for (const QModelIndex& index : FTree->selectionModel()->selectedRows())
    if (const int64_t row = FModel->GridRow(index.row()); row >= 0) rows.push_back(row);
  // The selection lists rows in the order they were selected; sorting restores grid order, so
  // clicks on 7, 2 and 5 give 2, 5, 7.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TDataGridFrame::CopyToClipboard() {
  // The view may learn of new rows late. The model catches up first, so that the copy without a
  // selection includes them.
  FModel->CatchUp();
  TGridExportCells cells{VisibleColumnsInDisplayOrder(), SelectedGridRows()};
  // Without a selection the rows shown by the filter are copied, while ExportData takes hidden
  // ones too.
  if (cells.Rows.empty())
    for (int r = 0; r < FModel->rowCount(); ++r) cells.Rows.push_back(FModel->GridRow(r));
  // The clipboard takes over the object, so it isn't deleted here.
  QGuiApplication::clipboard()->setMimeData(GridMimeData(FRows, cells));
}

void TDataGridFrame::ExportData() {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  QStringList filters;
  for (const TGridExportFormatInfo& info : GridExportFormats())
    filters << QStringLiteral("%1 (*%2)").arg(QLatin1String(info.Name), QLatin1String(info.Extension));
  dialog.setNameFilters(filters);
  if (!DialogPresenter().ExecuteDialog(dialog) || dialog.selectedFiles().isEmpty()) return;
  // The filters were built in the order of GridExportFormats, so the index is also that of the
  // format. Two formats share ".txt", but their names keep the texts apart. An unknown filter
  // gives -1 and falls back to the first format.
  const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
  const TGridExportFormat format = GridExportFormats()[size_t(std::max<qsizetype>(chosen, 0))].Format;
  // Without a selection every row goes, also rows that a filter hides.
  TGridExportCells cells{VisibleColumnsInDisplayOrder(), SelectedGridRows()};
  if (cells.Rows.empty())
    for (int64_t r = 0; r < FRows.RowCount(); ++r) cells.Rows.push_back(r);
  QString error;
  if (!WriteGridExportFile(GridExportFileName(dialog.selectedFiles().front(), format),
                           RenderGridExport(FRows, cells, format), error))
    ShowError(error);
}

void TDataGridFrame::AutoSizeColumns() { FitColumns(true, false); }

// Caption and cell texts both count, each with 12 pixels of room. growOnly never narrows a column:
// one 120 wide whose texts need 90 stays at 120, while AutoSizeColumns would make it 90.
void TDataGridFrame::FitColumns(bool allRows, bool growOnly) {
  const TOperation operation(FOperationDepth, this);
  TEscapePoll escape;
  const QFontMetrics metrics(FTree->font());
  for (int32_t c = 0; c < FRows.ColumnCount(); ++c) {
    // Read first, because resizeColumnToContents below changes the width itself.
    const int before = FTree->columnWidth(c);
    int width = metrics.horizontalAdvance(FRows.ColumnState(c).Caption) + 12;
    if (allRows) {
      for (int64_t r = 0; r < FRows.RowCount(); ++r) {
        // Escape is looked at after every 1024 rows. Leaving here keeps the new widths of the
        // finished columns and the old ones of the rest.
        if ((r + 1) % 1024 == 0 && escape()) return;
        width = std::max(width, metrics.horizontalAdvance(FRows.CellText(r, c)) + 12);
      }
    } else {
      // Lets the view measure just the rows around its visible part, which stays cheap in a large
      // grid.
      FTree->resizeColumnToContents(c);
      width = std::max(width, FTree->columnWidth(c));
    }
    FTree->setColumnWidth(c, growOnly ? std::max(before, width) : width);
  }
}

// Offers the header menu as a checklist. List rows and menu items have the same order, so they are
// matched by index, and nothing changes until the dialog is accepted.
void TDataGridFrame::SelectColumns() {
  QDialog dialog(this);
  dialog.setWindowTitle(UIString(KXID_GRID_SELECT_COLUMNS));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("ColumnList"));
  list->setToolTip(UIString(KXID_GRID_COLUMN));
  const QList<QAction*> items = FHeaderPopup->actions();
  for (QAction* action : items) {
    auto* item = new QListWidgetItem(action->text(), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(action->isChecked() ? Qt::Checked : Qt::Unchecked);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list, 1);
  layout->addWidget(buttons);
  // Up to 9 columns keep the minimum height of 280; 20 columns give 480.
  dialog.resize(dialog.width(), std::max(280, int(items.size()) * 19 + 100));
  if (!DialogPresenter().ExecuteDialog(dialog)) return;
  const int n = std::min(list->count(), int(items.size()));
  // Only items whose state differs are triggered, since a trigger toggles. The change thus takes
  // the same way as a click in the header menu.
  for (int i = 0; i < n; ++i)
    if ((list->item(i)->checkState() == Qt::Checked) != items[i]->isChecked()) items[i]->trigger();
}

void TDataGridFrame::ShowError(const QString& text) {
  TMessageRequest request;
  request.Text = text;
  request.Kind = TMessageKind::Error;
  request.Buttons = Buttons({mbOK});
  DialogPresenter().ShowMessage(request);
}

// Moves the visible part of the selected graph's bottom scale to the time range of a row. It goes
// ahead only if the row lies within the full range of the scale in the same unit; otherwise a
// message says why and the graph stays untouched.
void TDataGridFrame::SetGraphOntoRow(int64_t gridRow) {
  // GridRow gives a negative position for a row that is no longer there.
  if (gridRow < 0 || gridRow >= FRows.RowCount()) return;
  TDXView* view = MainGraphView();
  TDXGraph* graph = view ? view->SelectedGraph() : nullptr;
  // XY graphs and graphs without a bottom scale are left out, and end in the same message as a
  // missing graph.
  TCustomScale* scale = graph && graph->GraphType() != gtXY && graph->BottomScales().ScaleCount() > 0
                            ? graph->BottomScales().Scales(0)
                            : nullptr;
  if (!scale) {
    ShowError(UIString(KXID_GRID_NO_GRAPH));
    return;
  }
  const TGridRowData row = FRows.RowData(gridRow);
  const double minimum = scale->MinVal(), maximum = scale->MaxVal();
  bool fits = scale->GetUnit() == FRows.BaseUnit() && minimum <= row.rBegin && row.rEnd <= maximum;
  // Offsets alone can match by chance between two recordings, so when both sides know their start
  // time the absolute times have to fit as well. Without a start time on either side the offsets
  // decide.
  if (fits && scale->GetUnit() == UnitSecond && scale->DateTime() != 0 && row.nTimeStamp != 0) {
    // The scale counts in days and the row's stamp in nanoseconds, so both are brought to seconds
    // since 1970: a DateTime of 25570.5 is 1.5 days, or 129600 seconds. The microsecond added at
    // both ends below absorbs rounding.
    const double scaleStart = (scale->DateTime() - kUnixEpochDays) * 86400.0;
    const double rowStart = double(row.nTimeStamp) * 1e-9;
    fits =
        scaleStart + (minimum - 1e-6) <= rowStart + row.rBegin && scaleStart + (maximum + 1e-6) >= rowStart + row.rEnd;
  }
  if (!fits) {
    ShowError(UIString(KXID_GRID_NO_GRAPH) + QStringLiteral("\r\n") + UIString(KXID_GRID_ROW_OUTSIDE_SCALE));
    return;
  }
  const double span = maximum - minimum;
  // Cursor positions are fractions of the full range, hence the need for a span above zero: on a
  // scale from 0 to 10, a row from 2 to 3 gives 0.2 and 0.3.
  if (FSetGraphCursors && span > 0) {
    graph->SetShowVCursors(true);
    graph->SetVerticalCursorPositions((row.rBegin - minimum) / span, (row.rEnd - minimum) / span);
  }
  const double length = row.rEnd - row.rBegin;
  // A zero length would make the margin below zero as well and leave an empty range. With 4 to 8
  // visible, a point at 10 gives 8 to 12.
  if (length == 0) {
    // A point keeps the visible span, centred on it.
    const double half = (scale->MaxVisible() - scale->MinVisible()) / 2;
    scale->SetMinMaxVisible(row.rBegin - half, row.rBegin + half);
    return;
  }
  const int divisions = graph->Grid().nHorDivs();
  // Leaves one grid division free on each side: 10 divisions and a length of 8 give a margin of 1,
  // so 10 are visible in steps of 1. With fewer than 4 divisions half the length goes on each
  // side.
  const double margin = divisions >= 4 ? length / (divisions - 2) : length / 2;
  scale->SetMinMaxVisible(row.rBegin - margin, row.rEnd + margin);
}

// Entry p is the column shown at place p, counting hidden ones; ApplyDisplayOrder takes the same
// form back.
std::vector<int32_t> TDataGridFrame::DisplayOrder() const {
  std::vector<int32_t> order;
  const QHeaderView* header = FTree->horizontalHeader();
  for (int p = 0; p < FRows.ColumnCount(); ++p) order.push_back(header->logicalIndex(p));
  return order;
}

void TDataGridFrame::ApplyDisplayOrder(const std::vector<int32_t>& order) {
  QHeaderView* header = FTree->horizontalHeader();
  // Works from left to right, so the places before p are already final. For 2, 0, 1 the first step
  // moves column 2 to the front, and the other two then stand right. A column the header doesn't
  // know has the visual index -1 and is skipped.
  for (size_t p = 0; p < order.size(); ++p) {
    const int visual = header->visualIndex(order[p]);
    if (visual >= 0 && visual != int(p)) header->moveSection(visual, int(p));
  }
}

void TDataGridFrame::SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, TSourceKeyNumbers keys) {
  // The DAGD chunk is opened only if AChunk is still the parent's. Both are references, so the
  // caller and later writers go on in the new chunk and don't open a second one.
  if (bParentChunk) {
    AChunk = AIFF->AddStdChunkIn(AChunk, "RIFF", "DAGD");
    bParentChunk = false;
  }
  TDataGridViewLayout view;
  view.Bounds = TRect{x(), y(), x() + width(), y() + height()};
  view.PixelsPerInch = logicalDpiY();
  view.SortColumn = FSortColumn;
  view.SortDescending = FSortDescending;
  view.SetGraphCursors = FSetGraphCursors;
  view.DisplayOrder = DisplayOrder();
  SaveDataGridSettings(AIFF, AChunk, FRows, view, keys);
  SaveDataGridFilters(AIFF, AChunk, *FFilter, keys);
}

void TDataGridFrame::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk) {
  TDataGridViewLayout view;
  // Loading changes the rows in many steps; the bracket lets the view see only the outcome.
  FModel->BeginChange();
  LoadDataGridSettings(AIFF, AChunk, FRows, view);
  FModel->EndChange();
  // Needs the loaded columns, and comes before the order is applied to their sections.
  UpdateColumns();
  ApplyDisplayOrder(view.DisplayOrder);
  SetSetGraphCursors(view.SetGraphCursors);
  // These controls are set from the loaded state directly, because FRows already holds the values
  // and the setters would find nothing to change.
  FAcCollect->setChecked(Collect());
  UpdateRowLimit();
  if (FCbMode->count() > int(Mode())) FCbMode->setCurrentIndex(int(Mode()));
  // The saved sort is taken over as state and arrow, without a call of SortBy. It is set before
  // the filters are loaded, as FilterPass reads it.
  FSortColumn = view.SortColumn;
  FSortDescending = view.SortDescending;
  FTree->horizontalHeader()->setSortIndicator(FSortColumn, FSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
  LoadDataGridFilters(AIFF, AChunk, *FFilter);
  FAcFilter->setChecked(FFilter->Enabled());
  FFilterPanel->setVisible(FFilter->Enabled());
  if (FFilter->Enabled()) FFilterPanel->ShowSettings(FFilter->GetSettings());
  UpdateActions();
}
