#include "coregui/uibase/kx_virtual_string_tree.h"

#include <QHeaderView>
#include <QAbstractItemDelegate>
#include <algorithm>
#include <vector>

TKxVirtualStringTree::TKxVirtualStringTree(int nColumns, QWidget* AParent)
    : QTreeView(AParent), FModel(new TKxStringTreeModel(nColumns, this)) {
  setModel(FModel);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
}

bool TKxVirtualStringTree::RunOperation(const std::function<bool()>& AOperation) {
  ++FOperationCount;
  const bool done = AOperation();
  if (--FOperationCount == 0) FOperationCanceled = false;
  return done;
}

bool TKxVirtualStringTree::FillTree(int nCount, const TKxStringTreeModel::TRowTexts& RowTexts) {
  return RunOperation([&] {
    return FModel->FillRows(nCount, RowTexts, [this] { return GetOperationCanceled(); }) >= nCount;
  });
}

bool TKxVirtualStringTree::SortTree(int nColumn, Qt::SortOrder AOrder) {
  return RunOperation([&] { return FModel->SortRows(nColumn, AOrder, [this] { return GetOperationCanceled(); }); });
}

int TKxVirtualStringTree::FittingWidth(int nColumn) {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const int indent = nColumn == 0 && rootIsDecorated() ? indentation() : 0;
  int width = header()->minimumSectionSize();
  const int rows = FModel->rowCount();
  for (int row = 0; row < rows; ++row) {
    const QModelIndex index = FModel->index(row, nColumn);
    width = std::max(width, indent + itemDelegateForIndex(index)->sizeHint(option, index).width());
    if ((row + 1) % kKxRowsPerOperationCheck == 0 && GetOperationCanceled()) return -1;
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
