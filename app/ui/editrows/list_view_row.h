#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A property row whose value is a whole list of objects, shown as a report list under the
// caption. The list is virtual: the row tells it how many items there are, and the texts of an
// item are asked for only when it is drawn. Single items are inserted and deleted in place, so
// the other items keep their selection and the scroll position stays.

#include "ui/editrows/property_edit_row.h"

#include <QAbstractTableModel>

#include <functional>

class QMenu;
class QTreeView;

class TVirtualListModel : public QAbstractTableModel {
 public:
  using TCellText = std::function<QString(int row, int column)>;
  using TRowBold = std::function<bool(int row)>;

  explicit TVirtualListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void AddColumn(const QString& caption, int width);
  const QList<int>& ColumnWidths() const { return FWidths; }
  int ItemCount() const { return FCount; }
  // Every item is asked for again; selection and scroll position are dropped.
  void SetItemCount(int count);
  // Below 0 appends; outside the list nothing happens.
  void InsertItemAt(int index);
  void DeleteItemAt(int index);
  // All items are asked for again, as they are.
  void Redraw();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  TCellText CellText;
  TRowBold RowBold;

 private:
  QStringList FCaptions;
  QList<int> FWidths;
  int FCount = 0;
};

class TKxPropertyEditRowFrameListView : public TCustomKxPropertyEditRowFrameLabel {
 public:
  explicit TKxPropertyEditRowFrameListView(QWidget* owner);

  // The selected items in ascending order.
  QList<int> SelectedItems() const;
  // -1 when nothing is selected.
  int FirstSelected() const;
  // The current item: the one last clicked or moved to; -1 when none.
  int ItemIndex() const;
  QMenu* PopupMenu() const { return FPopupMenu; }
  // The sum of the column widths and a margin.
  int GetWidthNeeded() override;

  QTreeView* lvPropertyValue = nullptr;
  TVirtualListModel* Model = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void AddColumn(const QString& caption, int width);
  // A popup entry; its shortcut works while the list has the focus. Returns the entry.
  QAction* AddMenuItem(const QString& caption, const QKeySequence& shortcut, const std::function<void()>& action);
  // The list's item count follows the object list's count; every item is drawn again.
  void SyncItemCount(int count);

  QMenu* FPopupMenu = nullptr;
};
