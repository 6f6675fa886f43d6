#include "coregui/uibase/kx_string_tree_model.h"

#include <algorithm>

struct TKxStringTreeModel::TNode {
  QStringList Texts;
  TNode* Parent = nullptr;
  int Row = 0;  // among the parent's children
  std::vector<std::unique_ptr<TNode>> Children;
};

// A sorted level: the node's children in their new order, by their present rows.
struct TKxStringTreeModel::TNewOrder {
  TNode* Node;
  std::vector<int> Rows;
};

TKxStringTreeModel::TKxStringTreeModel(int nColumns, QObject* AParent)
    : QAbstractItemModel(AParent), FColumns(std::max(0, nColumns)), FRoot(std::make_unique<TNode>()) {}

TKxStringTreeModel::~TKxStringTreeModel() = default;

TKxStringTreeModel::TNode* TKxStringTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : FRoot.get();
}

QModelIndex TKxStringTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  if (row < 0 || row >= int(node->Children.size()) || column < 0 || column >= FColumns) return {};
  return createIndex(row, column, node->Children[row].get());
}

QModelIndex TKxStringTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  TNode* parent = NodeOf(child)->Parent;
  return parent == FRoot.get() ? QModelIndex() : createIndex(parent->Row, 0, parent);
}

int TKxStringTreeModel::rowCount(const QModelIndex& parent) const {
  return parent.column() > 0 ? 0 : int(NodeOf(parent)->Children.size());
}

int TKxStringTreeModel::columnCount(const QModelIndex&) const { return FColumns; }

QVariant TKxStringTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const QStringList& texts = NodeOf(index)->Texts;
  return index.column() < texts.size() ? texts[index.column()] : QString();
}

QString TKxStringTreeModel::Text(int nRow, int nColumn, const QModelIndex& AParent) const {
  return data(index(nRow, nColumn, AParent)).toString();
}

int TKxStringTreeModel::FillRows(int nCount, const TRowTexts& RowTexts, const TOperationCheck& Stop,
                                 const QModelIndex& AParent) {
  if (AParent.isValid() && AParent.model() != this) return 0;
  TNode* parent = NodeOf(AParent);
  int appended = 0;
  while (appended < nCount) {
    const int batch = std::min(kKxRowsPerOperationCheck, nCount - appended);
    const int first = int(parent->Children.size());
    beginInsertRows(AParent, first, first + batch - 1);
    for (int i = 0; i < batch; ++i) {
      auto node = std::make_unique<TNode>();
      node->Texts = RowTexts(appended + i);
      node->Parent = parent;
      node->Row = first + i;
      parent->Children.push_back(std::move(node));
    }
    endInsertRows();
    appended += batch;
    if (appended < nCount && Stop()) break;
  }
  return appended;
}

bool TKxStringTreeModel::SortRows(int nColumn, Qt::SortOrder AOrder, const TOperationCheck& Stop) {
  int sinceCheck = 0;
  const auto stopped = [&] {
    if (++sinceCheck < kKxRowsPerOperationCheck) return false;
    sinceCheck = 0;
    return Stop();
  };
  // Every level is sorted aside first, so that a stop anywhere leaves the whole tree as it was.
  std::vector<TNewOrder> orders;
  std::vector<TNode*> pending{FRoot.get()};
  while (!pending.empty()) {
    TNode* node = pending.back();
    pending.pop_back();
    const auto& children = node->Children;
    const int n = int(children.size());
    for (const auto& child : children) {
      if (!child->Children.empty()) pending.push_back(child.get());
      if (stopped()) return false;
    }
    if (n < 2) continue;
    const auto before = [&](int a, int b) {
      const int c =
          QString::compare(children[a]->Texts.value(nColumn), children[b]->Texts.value(nColumn), Qt::CaseInsensitive);
      return AOrder == Qt::AscendingOrder ? c < 0 : c > 0;
    };
    // A bottom-up merge sort, so that the work can be checked row by row.
    std::vector<int> order(n), merged(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    for (int width = 1; width < n; width *= 2) {
      for (int low = 0; low < n; low += 2 * width) {
        const int mid = std::min(low + width, n), high = std::min(low + 2 * width, n);
        int a = low, b = mid, out = low;
        while (a < mid || b < high) {
          merged[out++] = (b >= high || (a < mid && !before(order[b], order[a]))) ? order[a++] : order[b++];
          if (stopped()) return false;
        }
      }
      order.swap(merged);
    }
    orders.push_back({node, std::move(order)});
  }
  Reorder(orders);
  return true;
}

void TKxStringTreeModel::Reorder(const std::vector<TNewOrder>& orders) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList oldIndexes = persistentIndexList();
  for (const TNewOrder& level : orders) {
    auto& children = level.Node->Children;
    std::vector<std::unique_ptr<TNode>> sorted;
    sorted.reserve(children.size());
    for (int row : level.Rows) sorted.push_back(std::move(children[row]));
    children.swap(sorted);
    for (int row = 0; row < int(children.size()); ++row) children[row]->Row = row;
  }
  // A node keeps its address, so each kept index follows its node to its new row.
  QModelIndexList newIndexes;
  newIndexes.reserve(oldIndexes.size());
  for (const QModelIndex& index : oldIndexes)
    newIndexes << createIndex(NodeOf(index)->Row, index.column(), index.internalPointer());
  changePersistentIndexList(oldIndexes, newIndexes);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
