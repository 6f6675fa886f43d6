#include "coregui/uibase/kx_virtual_string_tree.h"

#include <QHeaderView>
#include <QAbstractItemDelegate>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>
#include <vector>

TKxVirtualStringTree::TKxVirtualStringTree(int nColumns, QWidget* AParent)
    : QTreeView(AParent), FModel(new TKxStringTreeModel(nColumns, this)) {
  setModel(FModel);
  setUniformRowHeights(true);
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(FSortColumn, FSortOrder);
  connect(header(), &QHeaderView::sortIndicatorChanged, this, &TKxVirtualStringTree::HeaderSortChanged);
}

bool TKxVirtualStringTree::RunOperation(const std::function<bool()>& AOperation) {
  ++FOperationCount;
  const bool done = AOperation();
  if (--FOperationCount == 0) FOperationCanceled = false;
  return done;
}

bool TKxVirtualStringTree::FillTree(int nCount, const TKxStringTreeModel::TRowTexts& RowTexts,
                                    const QModelIndex& AParent) {
  return RunOperation([&] {
    return FModel->FillRows(
               nCount, RowTexts, [this] { return GetOperationCanceled(); }, AParent) >= nCount;
  });
}

bool TKxVirtualStringTree::SortTree(int nColumn, Qt::SortOrder AOrder) {
  const bool sorted =
      RunOperation([&] { return FModel->SortRows(nColumn, AOrder, [this] { return GetOperationCanceled(); }); });
  if (sorted) {
    FSortColumn = nColumn;
    FSortOrder = AOrder;
  }
  // The indicator shows the order the rows are in, also after a cancelled click.
  const QSignalBlocker quiet(header());
  header()->setSortIndicator(FSortColumn, FSortOrder);
  return sorted;
}

void TKxVirtualStringTree::HeaderSortChanged(int nColumn, Qt::SortOrder AOrder) {
  // A click while an operation runs (from a progress handler's event loop) would sort rows
  // that the running operation still holds.
  if (FOperationCount > 0) {
    const QSignalBlocker quiet(header());
    header()->setSortIndicator(FSortColumn, FSortOrder);
    return;
  }
  SortTree(nColumn, AOrder);
}

int TKxVirtualStringTree::FittingWidth(int nColumn) {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int width = header()->minimumSectionSize();
  int measured = 0;
  // The rows shown: every top-level row and the children of expanded rows, each level indented.
  std::vector<std::pair<QModelIndex, int>> pending{{QModelIndex(), 0}};  // a parent and its children's level
  while (!pending.empty()) {
    const auto [parent, level] = pending.back();
    pending.pop_back();
    const int indent = nColumn == 0 ? (level + (rootIsDecorated() ? 1 : 0)) * indentation() : 0;
    for (int row = 0; row < FModel->rowCount(parent); ++row) {
      const QModelIndex index = FModel->index(row, nColumn, parent);
      width = std::max(width, indent + itemDelegateForIndex(index)->sizeHint(option, index).width());
      const QModelIndex first = FModel->index(row, 0, parent);
      if (FModel->rowCount(first) > 0 && isExpanded(first)) pending.push_back({first, level + 1});
      if (++measured % kKxRowsPerOperationCheck == 0 && GetOperationCanceled()) return -1;
    }
  }
  return width;
}

bool TKxVirtualStringTree::AutoFitColumns() {
  return RunOperation([&] {
    std::vector<int> widths;
    for (int column = 0; column < FModel->columnCount(); ++column) {
      const int width = header()->isSectionHidden(column) ? header()->sectionSize(column) : FittingWidth(column);
      if (width < 0) return false;
      widths.push_back(width);
    }
    for (int column = 0; column < int(widths.size()); ++column) header()->resizeSection(column, widths[column]);
    return true;
  });
}

void TKxVirtualStringTree::CancelOperation() {
  if (FOperationCount > 0) FOperationCanceled = true;
}

bool TKxVirtualStringTree::GetOperationCanceled() {
  if (OnOperationProgress && FOperationCount > 0) OnOperationProgress(this);
  return FOperationCanceled;
}
