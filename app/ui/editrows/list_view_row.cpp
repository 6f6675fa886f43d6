/*
 * Combines a table model that stores just captions, widths and a row count with a row frame that
 * shows it in a tree view. Cell texts and bold rows come from the CellText and RowBold callbacks,
 * which the owning row sets. The owner has to report changes of the count, in place with
 * InsertItemAt and DeleteItemAt or as a whole with SetItemCount. SyncItemCount resets the model on
 * a differing count and then has all cells drawn again.
 */
#include "ui/editrows/list_view_row.h"

#include <QAction>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QTreeView>

#include <algorithm>

void TVirtualListModel::AddColumn(const QString& caption, int width) {
  // The new column goes behind the last one: with two captions, both positions are 2. Captions and
  // widths grow together, so an index is valid in both lists.
  beginInsertColumns(QModelIndex(), int(FCaptions.size()), int(FCaptions.size()));
  FCaptions << caption;
  FWidths << width;
  endInsertColumns();
}

void TVirtualListModel::SetItemCount(int count) {
  beginResetModel();
  FCount = std::max(0, count);
  endResetModel();
}

void TVirtualListModel::InsertItemAt(int index) {
  // With 5 items, -1 and 5 both append, 0 puts the new row on top and 6 is ignored.
  if (index < 0) index = FCount;
  if (index > FCount) return;
  beginInsertRows(QModelIndex(), index, index);
  ++FCount;
  endInsertRows();
}

void TVirtualListModel::DeleteItemAt(int index) {
  // Unlike insertion, a negative index does not mean the end here; it is ignored.
  if (index < 0 || index >= FCount) return;
  beginRemoveRows(QModelIndex(), index, index);
  --FCount;
  endRemoveRows();
}

void TVirtualListModel::Redraw() {
  // An empty table has no valid corner cells to name in the signal.
  if (FCount > 0 && !FCaptions.isEmpty()) emit dataChanged(index(0, 0), index(FCount - 1, int(FCaptions.size()) - 1));
}

// Items have no children: with a valid parent both counts are 0, which keeps the tree view a flat
// list.
int TVirtualListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FCount; }
int TVirtualListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(FCaptions.size());
}

QVariant TVirtualListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= FCount) return {};
  if (role == Qt::DisplayRole) return CellText ? CellText(index.row(), index.column()) : QString();
  if (role == Qt::FontRole && RowBold && RowBold(index.row())) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

QVariant TVirtualListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= FCaptions.size()) return {};
  if (role == Qt::DisplayRole) return FCaptions[section];
  return {};
}

TKxPropertyEditRowFrameListView::TKxPropertyEditRowFrameListView(QWidget* owner)
    : TCustomKxPropertyEditRowFrameLabel(owner),
      lvPropertyValue(new QTreeView(this)),
      Model(new TVirtualListModel(this)),
      FPopupMenu(new QMenu(this)) {
  resize(463, 355);
  lblName->move(8, 3);
  lvPropertyValue->setRootIsDecorated(false);
  // Equal heights spare the view from measuring the rows one by one, which would ask for the texts
  // of items that are not drawn.
  lvPropertyValue->setUniformRowHeights(true);
  lvPropertyValue->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvPropertyValue->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvPropertyValue->setModel(Model);
  lvPropertyValue->setContextMenuPolicy(Qt::CustomContextMenu);
  // Item views report this position relative to their viewport, so it is the viewport that maps it
  // to the screen.
  connect(lvPropertyValue, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { FPopupMenu->popup(lvPropertyValue->viewport()->mapToGlobal(at)); });
  lvPropertyValue->setGeometry(8, 25, 447, 325);
}

void TKxPropertyEditRowFrameListView::resizeEvent(QResizeEvent* event) {
  TCustomKxPropertyEditRowFrameLabel::resizeEvent(event);
  // Anchored on all four sides.
  lvPropertyValue->setGeometry(8, 25, std::max(0, width() - 16), std::max(0, height() - 30));
}

void TKxPropertyEditRowFrameListView::AddColumn(const QString& caption, int width) {
  Model->AddColumn(caption, width);
  // The model must have the column first, because the view can size an existing section only.
  lvPropertyValue->setColumnWidth(Model->columnCount() - 1, width);
}

QAction* TKxPropertyEditRowFrameListView::AddMenuItem(const QString& caption, const QKeySequence& shortcut,
                                                      const std::function<void()>& action) {
  QAction* item = FPopupMenu->addAction(caption);
  item->setShortcut(shortcut);
  item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The list has to own the action as well as the menu: the shortcut's context is the widget the
  // action was added to, so the key is not taken from other rows.
  lvPropertyValue->addAction(item);
  connect(item, &QAction::triggered, this, [action] { RunControlEvent(action); });
  return item;
}

QList<int> TKxPropertyEditRowFrameListView::SelectedItems() const {
  QList<int> rows;
  for (const QModelIndex& index : lvPropertyValue->selectionModel()->selectedRows()) rows << index.row();
  // The selection model does not promise row order; FirstSelected relies on this sort to give the
  // topmost row.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int TKxPropertyEditRowFrameListView::FirstSelected() const {
  const QList<int> rows = SelectedItems();
  return rows.isEmpty() ? -1 : rows.first();
}

int TKxPropertyEditRowFrameListView::ItemIndex() const {
  const QModelIndex current = lvPropertyValue->currentIndex();
  return current.isValid() ? current.row() : -1;
}

int TKxPropertyEditRowFrameListView::GetWidthNeeded() {
  int sum = 0;
  for (int width : Model->ColumnWidths()) sum += width;
  // Columns of 300, 20, 70, 70 and 70 give 530 + 40 = 570.
  return sum + 40;
}

void TKxPropertyEditRowFrameListView::SyncItemCount(int count) {
  // A reset drops the selection, so an unchanged count is left alone and the cells are just
  // redrawn.
  if (Model->ItemCount() != count) Model->SetItemCount(count);
  Model->Redraw();
}
