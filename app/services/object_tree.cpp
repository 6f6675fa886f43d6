#include "services/object_tree.h"

#include "core/objects/common_interfaces.h"
#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/items/item_names.h"
#include "signals/function_generator_interfaces.h"
#include "signals/routines/app_ui_items.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_list_routines.h"
#include "signals/source_sink.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardItemModel>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kObjectRole = Qt::UserRole + 1, kColorRole = Qt::UserRole + 2;
constexpr uint32_t kInstrumentsCaption = 0x1002EE, kGeneratorsCaption = 0x10003C, kSourcesCaption = 0x10003E,
                   kProcessingCaption = 0x100042, kSinksCaption = 0x100040;

// Depth first, in tree order; stops when visit returns true.
bool WalkNodes(QStandardItem* parent, const std::function<bool(QStandardItem*)>& visit) {
  for (int row = 0; row < parent->rowCount(); ++row) {
    QStandardItem* node = parent->child(row);
    if (visit(node) || WalkNodes(node, visit)) return true;
  }
  return false;
}

QColor MarkColor(int32_t color) {
  // The mark is stored as 0x00BBGGRR.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace

TVTObjectTree::TVTObjectTree(QWidget* parent)
    : QTreeView(parent),
      FModel(new QStandardItemModel(this)),
      FObjectReferences(std::make_unique<TObjectReferences>(false)),
      FPopupMenu(new QMenu(this)) {
  setModel(FModel);
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setExpandsOnDoubleClick(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setMouseTracking(true);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
  FInstrumentNode = NewCategoryNode(kInstrumentsCaption);
  FGeneratorNode = NewCategoryNode(kGeneratorsCaption);
  FSourceNode = NewCategoryNode(kSourcesCaption);
  FMIMONode = NewCategoryNode(kProcessingCaption);
  FSinkNode = NewCategoryNode(kSinksCaption);
  FObjectReferences->OnObjectRemoving = [this](TObjectReferences*, IInterface* object, int32_t) {
    ObjectRemoving(object);
  };
  connect(this, &QAbstractItemView::clicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}

TVTObjectTree::~TVTObjectTree() {
  FObjectReferences->OnObjectRemoving = nullptr;
  FObjectReferences->Clear();
}

TTreeNode* TVTObjectTree::NewCategoryNode(uint32_t caption) {
  auto* node = new QStandardItem(UIString(caption));
  node->setEditable(false);
  FModel->appendRow(node);
  return node;
}

bool TVTObjectTree::IsCategoryNode(const TTreeNode* node) const {
  return node && (node == FInstrumentNode || node == FGeneratorNode || node == FSourceNode || node == FMIMONode ||
                  node == FSinkNode);
}

TTreeNode* TVTObjectTree::CategoryOf(IInterface* object) const {
  if (QueryAs<IFunctionGenerator>(object)) return FGeneratorNode;
  if (QueryAs<IInstrument>(object)) return FInstrumentNode;
  if (QueryAs<IMSMO>(object) || QueryAs<IMIMO>(object)) return FMIMONode;
  if (QueryAs<ISource>(object)) return FSourceNode;
  if (QueryAs<ISink>(object)) return FSinkNode;
  return nullptr;
}

TTreeNode* TVTObjectTree::Add(IInterface* object) {
  if (!object) return nullptr;
  // An object of no category, such as the monitor of standalone instruments, stands at the top.
  TTreeNode* category = CategoryOf(object);
  TTreeNode* node = AddChildObject(category ? category : FModel->invisibleRootItem(), object);
  if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(object)) {
    for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i)
      AddChildObject(node, QueryAs<IInterface>(instrument->GetChannel(int32_t(i)).get()).get());
  } else if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object);
             container && IsSimpleMIMO(container.get())) {
    for (int32_t i = 0; i < container->GetOutputCount(); ++i)
      AddChildObject(node, QueryAs<IInterface>(container->GetOutput(i).get()).get());
  }
  return node;
}

TTreeNode* TVTObjectTree::AddChildObject(TTreeNode* parent, IInterface* object) {
  if (!parent || !object) return nullptr;
  FObjectReferences->Add(object);
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(object);
  auto* node = new QStandardItem(named ? named->GetName() : QString());
  node->setEditable(false);
  node->setData(QVariant::fromValue(quintptr(Identity(object))), kObjectRole);
  node->setData(-1, kColorRole);
  parent->appendRow(node);
  expand(parent->index());
  return node;
}

void TVTObjectTree::ObjectRemoving(IInterface* object) {
  const quintptr identity = quintptr(Identity(object));
  // A node may show its object more than once; the references count each showing.
  for (;;) {
    QStandardItem* found = nullptr;
    WalkNodes(FModel->invisibleRootItem(), [&](QStandardItem* node) {
      if (node->data(kObjectRole).value<quintptr>() != identity) return false;
      found = node;
      return true;
    });
    if (!found) return;
    std::vector<IInterface*> children;
    WalkNodes(found, [&](QStandardItem* child) {
      children.push_back(reinterpret_cast<IInterface*>(child->data(kObjectRole).value<quintptr>()));
      return false;
    });
    QStandardItem* parent = found->parent() ? found->parent() : FModel->invisibleRootItem();
    parent->removeRow(found->row());
    // The children's showings leave the reference list with their nodes.
    for (IInterface* child : children)
      if (child) FObjectReferences->Remove(child);
  }
}

TTreeNode* TVTObjectTree::FindNodeOf(IInterface* object) const {
  if (!object) return nullptr;
  const quintptr identity = quintptr(Identity(object));
  QStandardItem* found = nullptr;
  WalkNodes(FModel->invisibleRootItem(), [&](QStandardItem* node) {
    if (node->data(kObjectRole).value<quintptr>() != identity) return false;
    found = node;
    return true;
  });
  return found;
}

ComPtr<IInterface> TVTObjectTree::ObjectOf(const TTreeNode* node) const {
  if (!node) return nullptr;
  // The node exists only while its object is referenced, so the pointer is alive.
  return ComPtr<IInterface>(reinterpret_cast<IInterface*>(node->data(kObjectRole).value<quintptr>()));
}

TTreeNode* TVTObjectTree::NodeAt(const QPoint& point) const { return FModel->itemFromIndex(indexAt(point)); }

QRect TVTObjectTree::NodeRect(const TTreeNode* node) const { return node ? visualRect(node->index()) : QRect(); }

QList<TTreeNode*> TVTObjectTree::SelectedNodes() const {
  QModelIndexList indexes = selectionModel()->selectedIndexes();
  QList<TTreeNode*> nodes;
  // Tree order: walk the tree and keep the selected ones.
  WalkNodes(FModel->invisibleRootItem(), [&](QStandardItem* node) {
    if (indexes.contains(node->index())) nodes << node;
    return false;
  });
  return nodes;
}

TInterfaceList TVTObjectTree::GetSelectedObjects() const {
  TInterfaceList objects;
  for (TTreeNode* node : SelectedNodes())
    if (ComPtr<IInterface> object = ObjectOf(node)) objects << object;
  return objects;
}

void TVTObjectTree::SelectNode(TTreeNode* node, bool extend) {
  if (!node) return;
  selectionModel()->select(node->index(), extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
  selectionModel()->setCurrentIndex(node->index(), QItemSelectionModel::NoUpdate);
}

int32_t TVTObjectTree::GetColor(const TTreeNode* node) const { return node ? node->data(kColorRole).toInt() : -1; }

void TVTObjectTree::SetColor(TTreeNode* node, int32_t color) {
  if (!node || GetColor(node) == color) return;
  node->setData(color, kColorRole);
  QFont font = node->font();
  font.setBold(color != -1);
  node->setFont(font);
  node->setForeground(color == -1 ? QBrush() : QBrush(MarkColor(color)));
}

void TVTObjectTree::MoveNode(TTreeNode* node, TTreeNode* target, bool before) {
  if (!node || !target || node == target || node->parent() != target->parent()) return;
  QStandardItem* parent = node->parent() ? node->parent() : FModel->invisibleRootItem();
  const bool wasSelected = selectionModel()->isSelected(node->index());
  const bool wasExpanded = isExpanded(node->index());
  QList<QStandardItem*> row = parent->takeRow(node->row());
  parent->insertRow(target->row() + (before ? 0 : 1), row);
  if (wasExpanded) expand(node->index());
  if (wasSelected) selectionModel()->select(node->index(), QItemSelectionModel::Select);
}

void TVTObjectTree::MoveObjectByUser(IInterface* object, IInterface* target, bool before) {
  TTreeNode* node = FindNodeOf(object);
  TTreeNode* targetNode = FindNodeOf(target);
  if (!node || !targetNode || node->parent() != targetNode->parent() || node == targetNode) return;
  MoveNode(node, targetNode, before);
  if (OnObjectMoved) OnObjectMoved(this, ObjectOf(node).get(), ObjectOf(targetNode).get(), before);
}

bool TVTObjectTree::CanReorder(const QList<TTreeNode*>& nodes) const {
  if (nodes.isEmpty()) return false;
  for (TTreeNode* node : nodes)
    if (!node || !node->parent() || node->parent() != nodes.first()->parent() ||
        QueryAs<IContainedObject>(ObjectOf(node).get()))
      return false;
  return true;
}

void TVTObjectTree::DropNodes(const QList<TTreeNode*>& nodes, TTreeNode* target) {
  if (!target || !CanReorder(nodes) || nodes.first()->parent() != target->parent() || nodes.contains(target)) return;
  const bool after = std::any_of(nodes.begin(), nodes.end(), [&](TTreeNode* node) { return node->row() < target->row(); });
  TTreeNode* anchor = target;
  bool before = !after;
  for (TTreeNode* node : nodes) {
    const ComPtr<IInterface> object = ObjectOf(node), anchorObject = ObjectOf(anchor);
    MoveNode(node, anchor, before);
    if (OnObjectMoved) OnObjectMoved(this, object.get(), anchorObject.get(), before);
    anchor = node;
    before = false;
  }
}

void TVTObjectTree::dragMoveEvent(QDragMoveEvent* event) {
  QTreeView::dragMoveEvent(event);
  const bool reorder = event->source() == this && (event->modifiers() & Qt::ControlModifier);
  TTreeNode* target = NodeAt(event->position().toPoint());
  const QList<TTreeNode*> nodes = SelectedNodes();
  if (reorder && target && CanReorder(nodes) && nodes.first()->parent() == target->parent())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TVTObjectTree::dropEvent(QDropEvent* event) {
  // The model never moves rows itself: the tree moves its nodes and tells the owner.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (event->source() != this || !(event->modifiers() & Qt::ControlModifier)) return;
  DropNodes(SelectedNodes(), NodeAt(event->position().toPoint()));
}

void TVTObjectTree::ContextPopup(const QPoint& mousePos, const QPoint& globalPos) {
  FPopupMenu->clear();
  bool handled = true;
  if (OnContextPopup) OnContextPopup(this, mousePos, handled);
  if (!handled && !FPopupMenu->isEmpty()) FPopupMenu->popup(globalPos);
}

void TVTObjectTree::contextMenuEvent(QContextMenuEvent* event) {
  const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
  ContextPopup(keyboard ? QPoint(-1, -1) : event->pos(), event->globalPos());
  event->accept();
}

void TVTObjectTree::mouseDoubleClickEvent(QMouseEvent* event) {
  const ComPtr<IKxInterfaceItemList> items = AppUIItems().GetUIItemsFor(GetSelectedObjects(), this);
  if (ExecuteDefaultAction(items.get())) return;
  QTreeView::mouseDoubleClickEvent(event);
  if (OnDblClick) OnDblClick(this);
}

void TVTObjectTree::mouseMoveEvent(QMouseEvent* event) {
  QTreeView::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  if (OnMouseMove) OnMouseMove(this, event->modifiers(), at.x(), at.y());
}

void TVTObjectTree::keyPressEvent(QKeyEvent* event) {
  QTreeView::keyPressEvent(event);
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool copy =
      event->matches(QKeySequence::Copy) || (event->key() == Qt::Key_Insert && mods == Qt::ControlModifier);
  const bool paste =
      event->matches(QKeySequence::Paste) || (event->key() == Qt::Key_Insert && mods == Qt::ShiftModifier);
  if (copy && OnCopy) OnCopy(this);
  if (paste && OnPaste) OnPaste(this);
}

bool ExecuteInterfaceItemAction(const QString& name, IKxInterfaceItemList* list) {
  const int32_t index = list ? IndexOfInterfaceItem(list, name) : -1;
  const ComPtr<IKxAction> action = index < 0 ? nullptr : QueryAs<IKxAction>(list->GetInterfaceItem(index).get());
  if (!action) return false;
  action->Execute();
  return true;
}

bool ExecuteObjectAction(const QString& name, IInterface* object) {
  const ComPtr<IKxInterfaceItemList> list = QueryAs<IKxInterfaceItemList>(object);
  return list && ExecuteInterfaceItemAction(name, list.get());
}

bool ExecuteDefaultAction(IKxInterfaceItemList* list) {
  if (!list) return false;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = list->GetInterfaceItem(i);
    if (!item || item->GetCategory() != 10000) continue;
    if (const ComPtr<IKxAction> action = QueryAs<IKxAction>(item.get())) {
      action->Execute();
      return true;
    }
  }
  return false;
}
