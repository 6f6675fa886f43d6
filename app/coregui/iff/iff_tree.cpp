/*
 * Shows the chunks of one or more streams as a filtered tree view. Changes to the streams, filters
 * or show flags end in Rebuild, which discards all nodes, builds them again through MakeRoot and
 * InitNode inside a model reset, and then has ApplyViewState hide and expand rows. The model's
 * indexes carry pointers to the nodes, so node pointers and indexes from before a rebuild must not
 * be used after it. The streams are held as plain pointers and have to live as long as they are in
 * the tree.
 */
#include "coregui/iff/iff_tree.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include "core/iff/iff_stream.h"

// The nodes as an item model; each index carries its node.
class TIFFTree::TModel : public QAbstractItemModel {
 public:
  explicit TModel(TIFFTree* tree) : QAbstractItemModel(tree), FTree(tree) {}

  static TIFFTreeNode* NodeOf(const QModelIndex& index) { return static_cast<TIFFTreeNode*>(index.internalPointer()); }
  QModelIndex IndexOf(const TIFFTreeNode* node) const {
    // A root has no parent node, and Qt expects an invalid index as the parent of the top level.
    return node ? createIndex(node->Row, 0, const_cast<TIFFTreeNode*>(node)) : QModelIndex();
  }
  // Runs the change between the reset signals, so that views drop their indexes to nodes the
  // change frees.
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }

  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    const auto& nodes = parent.isValid() ? NodeOf(parent)->Children : FTree->FRoots;
    if (column != 0 || row < 0 || row >= int(nodes.size())) return {};
    return createIndex(row, 0, nodes[size_t(row)].get());
  }
  QModelIndex parent(const QModelIndex& child) const override {
    return child.isValid() ? IndexOf(NodeOf(child)->Parent) : QModelIndex();
  }
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? int(NodeOf(parent)->Children.size()) : int(FTree->FRoots.size());
  }
  int columnCount(const QModelIndex&) const override { return 1; }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return NodeOf(index)->Selectable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const TIFFTreeNode* node = NodeOf(index);
    switch (role) {
      case Qt::DisplayRole: return FTree->OnGetText ? FTree->OnGetText(FTree, node->IFF, node->Chunk) : QString();
      case Qt::ForegroundRole:
        // Nodes that cannot be chosen look disabled; the chooseable ones are painted by the delegate.
        return node->Selectable ? QVariant() : QVariant(FTree->palette().color(QPalette::Disabled, QPalette::Text));
      default: return {};
    }
  }

 private:
  TIFFTree* FTree;
};

namespace {

// Chooseable chunks: bold while selected, blue otherwise.
class TChooseableDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(index.flags() & Qt::ItemIsSelectable)) return;
    if (option->state & QStyle::State_Selected)
      option->font.setBold(true);
    else
      option->palette.setColor(QPalette::Text, Qt::blue);
  }
};

bool Matches(PChunkItem AChunk, const TChunkIDArray& filters) {
  return MatchesStdChunkIDs(AChunk->sID, AChunk->sTypeID, filters);
}

// Searches depth first through pDeeper (first child) and pLower (next sibling); the chunk itself
// is not tested.
bool AnyBelowMatches(PChunkItem AChunk, const TChunkIDArray& filters) {
  for (PChunkItem c = AChunk->pDeeper; c; c = c->pLower)
    if (Matches(c, filters) || AnyBelowMatches(c, filters)) return true;
  return false;
}

bool ContainsPair(const TChunkIDArray& filters, const TFourChars& AGroupID, const TFourChars& ATypeID) {
  // Filters are a flat list of pairs, group ID first, so the walk goes in steps of two: four
  // entries give the pairs 0-1 and 2-3.
  for (qsizetype i = 0; i + 1 < filters.size(); i += 2)
    if (filters[i] == AGroupID && filters[i + 1] == ATypeID) return true;
  return false;
}

}  // namespace

TIFFTree::TIFFTree(QWidget* parent) : QTreeView(parent), FModel(new TModel(this)) {
  setModel(FModel);
  setItemDelegate(new TChooseableDelegate(this));
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  header()->setStretchLastSection(true);
}

TIFFTree::~TIFFTree() = default;

void TIFFTree::DoGetVisible(TIFFStream* AIFF, PChunkItem AChunk, bool& bBool) {
  if (OnGetVisible) OnGetVisible(this, AIFF, AChunk, bBool);
}

void TIFFTree::DoGetSelectable(TIFFStream* AIFF, PChunkItem AChunk, bool& bBool) {
  if (OnGetSelectable) OnGetSelectable(this, AIFF, AChunk, bBool);
}

void TIFFTree::Add(TIFFStream* AIFF, const QString& wsName) { Insert(IFFCount(), AIFF, wsName); }

void TIFFTree::Insert(int32_t nIndex, TIFFStream* AIFF, const QString& wsName) {
  // A stream without chunks is refused because MakeRoot reads through the first chunk. An index
  // equal to the count appends.
  if (!AIFF || !AIFF->Root()->pDeeper || nIndex < 0 || nIndex > IFFCount()) return;
  // The two lists run in parallel: one index stands for a stream and its name.
  FIFFs.insert(nIndex, AIFF);
  FIFFNames.insert(nIndex, wsName);
  Rebuild();
}

void TIFFTree::Remove(TIFFStream* AIFF) {
  const qsizetype i = FIFFs.indexOf(AIFF);
  if (i < 0) return;
  FIFFs.removeAt(i);
  FIFFNames.removeAt(i);
  Rebuild();
}

void TIFFTree::Delete(int32_t nIndex) {
  if (nIndex >= 0 && nIndex < IFFCount()) Remove(FIFFs[nIndex]);
}

void TIFFTree::Clear() {
  FIFFs.clear();
  FIFFNames.clear();
  Rebuild();
}

TIFFStream* TIFFTree::GetIFF(int32_t nIndex) const {
  return nIndex >= 0 && nIndex < IFFCount() ? FIFFs[nIndex] : nullptr;
}

QString TIFFTree::GetIFFName(int32_t nIndex) const { return FIFFNames.value(nIndex); }

void TIFFTree::SetShowAll(bool value) {
  FShowAll = value;
  Rebuild();
}

void TIFFTree::SetShowAllRoots(bool value) {
  FShowAllRoots = value;
  Rebuild();
}

void TIFFTree::AddFilter(TChunkIDArray& filters, const TFourChars& AGroupID, const TFourChars& ATypeID) {
  // FAllFilters is the union of both filter lists and decides which branches are built, so a new
  // pair goes there too. Each list is checked on its own: a pair already used for showing can
  // still be added for selecting.
  for (TChunkIDArray* target : {&filters, &FAllFilters})
    if (!ContainsPair(*target, AGroupID, ATypeID)) *target << AGroupID << ATypeID;
}

void TIFFTree::AddShowFilter(const TFourChars& AGroupID, const TFourChars& ATypeID) {
  AddFilter(FShowFilters, AGroupID, ATypeID);
  Rebuild();
}

void TIFFTree::AddSelectionFilter(const TFourChars& AGroupID, const TFourChars& ATypeID) {
  AddFilter(FSelectFilters, AGroupID, ATypeID);
  Rebuild();
}

void TIFFTree::AddShowFilters(const TChunkIDArray& AFilterArray) {
  // An odd count cannot be split into pairs, so the whole array is ignored.
  if (AFilterArray.size() % 2) return;
  for (qsizetype i = 0; i < AFilterArray.size(); i += 2) AddFilter(FShowFilters, AFilterArray[i], AFilterArray[i + 1]);
  Rebuild();
}

void TIFFTree::AddSelectionFilters(const TChunkIDArray& AFilterArray) {
  if (AFilterArray.size() % 2) return;
  for (qsizetype i = 0; i < AFilterArray.size(); i += 2)
    AddFilter(FSelectFilters, AFilterArray[i], AFilterArray[i + 1]);
  Rebuild();
}

void TIFFTree::ClearShowFilters() {
  FShowFilters.clear();
  // Taking the other list whole keeps pairs that served both purposes, which removing the cleared
  // ones singly would lose.
  FAllFilters = FSelectFilters;
  Rebuild();
}

void TIFFTree::ClearSelectionFilters() {
  FSelectFilters.clear();
  FAllFilters = FShowFilters;
  Rebuild();
}

// The handler is asked only about chunks that pass the filters. InitNode asks for the chunk itself
// and SelectableBelow again for its ancestors, so one rebuild may call the handler several times
// for the same chunk.
bool TIFFTree::IsSelectableChunk(TIFFStream* AIFF, PChunkItem AChunk) {
  if (!Matches(AChunk, FSelectFilters)) return false;
  bool accepted = true;
  DoGetSelectable(AIFF, AChunk, accepted);
  return accepted;
}

bool TIFFTree::SelectableBelow(TIFFStream* AIFF, PChunkItem AChunk) {
  // Without selection filters there is nothing to search for, so branches open wherever they have
  // children.
  if (FSelectFilters.isEmpty()) return true;
  for (PChunkItem c = AChunk->pDeeper; c; c = c->pLower)
    if (IsSelectableChunk(AIFF, c) || SelectableBelow(AIFF, c)) return true;
  return false;
}

void TIFFTree::InitNode(TIFFTreeNode& node) {
  const PChunkItem chunk = node.Chunk;
  node.Selectable = IsSelectableChunk(node.IFF, chunk);
  if (FAllFilters.isEmpty()) {
    node.HasChildren = chunk->pDeeper != nullptr;
    node.Visible = true;
  } else {
    // Without FShowAll a branch is built only if something below it matches; a chunk that matches
    // but has no match below becomes a leaf.
    node.HasChildren = (FShowAll && chunk->pDeeper) || AnyBelowMatches(chunk, FAllFilters);
    node.Expanded = node.HasChildren && SelectableBelow(node.IFF, chunk);
    // A selectable chunk is visible without OnGetVisible being asked; the handler decides only
    // about the others.
    if (node.Selectable) {
      node.Visible = true;
    } else if (FShowAll || Matches(chunk, FShowFilters)) {
      node.Visible = true;
      DoGetVisible(node.IFF, chunk, node.Visible);
    }
  }
  if (!node.HasChildren) return;
  int row = 0;
  // Children that stay invisible get nodes too, so Row equals the position in Children that the
  // model's index() looks up; ApplyViewState hides their rows later.
  for (PChunkItem c = chunk->pDeeper; c; c = c->pLower) {
    auto child = std::make_unique<TIFFTreeNode>();
    child->IFF = node.IFF;
    child->Chunk = c;
    child->Parent = &node;
    child->Row = row++;
    InitNode(*child);
    node.Children.push_back(std::move(child));
  }
}

std::unique_ptr<TIFFTreeNode> TIFFTree::MakeRoot(TIFFStream* AIFF) {
  auto node = std::make_unique<TIFFTreeNode>();
  node->IFF = AIFF;
  const PChunkItem first = AIFF->Root()->pDeeper;
  // Root() itself becomes the node only when asked for and when a second top-level chunk exists.
  // With two such chunks and FShowAllRoots off, only the first is shown.
  node->Chunk = FShowAllRoots && first->pLower ? AIFF->Root() : first;
  InitNode(*node);
  return node;
}

void TIFFTree::Rebuild() {
  FModel->Reset([this] {
    FRoots.clear();
    for (TIFFStream* iff : FIFFs) {
      FRoots.push_back(MakeRoot(iff));
      FRoots.back()->Row = int(FRoots.size()) - 1;
    }
  });
  // Has to follow the reset, which makes the view forget its hidden and expanded rows.
  for (const auto& root : FRoots) ApplyViewState(*root);
}

void TIFFTree::ApplyViewState(const TIFFTreeNode& node) {
  const QModelIndex index = IndexOfNode(&node);
  setRowHidden(node.Row, index.parent(), node.Hidden());
  if (node.Expanded) expand(index);
  for (const auto& child : node.Children) ApplyViewState(*child);
}

const TIFFTreeNode* TIFFTree::RootNode(int32_t nIndex) const {
  return nIndex >= 0 && nIndex < int32_t(FRoots.size()) ? FRoots[size_t(nIndex)].get() : nullptr;
}

QList<const TIFFTreeNode*> TIFFTree::GetSelectableNodes() const {
  QList<const TIFFTreeNode*> nodes;
  // Visits parents before their children, so the first entry is the topmost choice.
  std::function<void(const TIFFTreeNode&)> visit = [&](const TIFFTreeNode& node) {
    if (!node.Hidden() && node.Selectable) nodes << &node;
    for (const auto& child : node.Children) visit(*child);
  };
  for (const auto& root : FRoots) visit(*root);
  return nodes;
}

QList<const TIFFTreeNode*> TIFFTree::SelectedNodes() const {
  QList<const TIFFTreeNode*> nodes;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) nodes << TModel::NodeOf(index);
  return nodes;
}

QModelIndex TIFFTree::IndexOfNode(const TIFFTreeNode* node) const { return FModel->IndexOf(node); }

void TIFFTree::SelectNode(const TIFFTreeNode* node) {
  const QModelIndex index = IndexOfNode(node);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}
