/*
 * Turns a list or name tree of interface items into menu entries. The list is first arranged as a
 * tree, single outer groups may be skipped, and the tree is then walked recursively: items become
 * bound entries, nodes become sub-menus. Each menu level has its own separator state, and the
 * enabled result travels upwards so that a group is enabled only if something in it is.
 */
#include "coregui/uibase/property_menu_items.h"

#include <QMenu>

#include "core/resources/kx_strings.h"
#include "coregui/uibase/menu_captions.h"
#include "coregui/uibase/property_menu_item.h"
#include "objectmodel/items/item_tree.h"

namespace {

// Entries whose categories lie in different thousands get a separator line between them.
class TCategorySeparators {
 public:
  explicit TCategorySeparators(QMenu* menu) : FMenu(menu) {}
  // Must be called just ahead of adding an entry, and only for one that is really added; otherwise
  // a line would appear without an entry after it.
  void Before(TUICategory category) {
    // Categories 1 to 1000 fall in block 0 and 1001 to 2000 in block 1. Category 0 gives -1 /
    // 1000, which truncates to block 0 too.
    const int block = (int(category) - 1) / 1000;
    if (FAny && block != FBlock) FMenu->addSeparator();
    FAny = true;
    FBlock = block;
  }

 private:
  QMenu* FMenu;
  bool FAny = false;
  int FBlock = 0;
};

// A numeric name part is the text ID of the group's caption.
QString GroupCaption(const QString& part) {
  bool isNumber = false;
  const uint32_t id = part.toUInt(&isNumber);
  // "120" is looked up as text 120, while a part such as "Scan" is used as it stands.
  return isNumber ? UIString(id) : part;
}

}  // namespace

TKxInterfaceItemMenuItem* NewInterfaceItemMenuItem(IKxInterfaceItem* item, QObject* AOwner, const QString& tracePrefix,
                                                   const TImageList* images) {
  // Actions are tested first, so an item that is both an action and a property becomes an action
  // entry.
  if (ComPtr<IKxAction> action = QueryAs<IKxAction>(item)) {
    auto* entry = new TKxActionMenuItem(AOwner);
    entry->SetKxAction(action.get());
    return entry;
  }
  ComPtr<IKxProperty> property = QueryAs<IKxProperty>(item);
  if (!property || !TKxPropertyMenuItem::AllowedType(property.get())) return nullptr;
  auto* entry = new TKxPropertyMenuItem(AOwner);
  entry->SetImages(images);
  entry->SetKxProperty(property.get());
  entry->TracePrefix = tracePrefix;
  return entry;
}

void AddPropertyMenuItems(IKxInterfaceItemList* list, QMenu* parent, int depth, const QString& tracePrefix,
                          const TImageList* images) {
  ComPtr<TKxItemTreeNode> tree = InterfaceItemTree(list);
  int level = 0;
  // Each skipped group raises level by one, so the captions of deeper groups still come from the
  // right name part. With depth 2, items A.B.x and A.B.y lose both outer groups and level becomes
  // 2. A single plain item has no sub-node and ends the loop.
  for (; depth > 0 && tree->Count() == 1 && tree->SubNode(0); --depth, ++level) tree = tree->SubNode(0);
  AddInterfaceItemTreeMenuItems(tree.get(), parent, level, tracePrefix, images);
}

bool AddInterfaceItemTreeMenuItems(TKxItemTreeNode* tree, QMenu* parent, int level, const QString& tracePrefix,
                                   const TImageList* images) {
  bool anyEnabled = false;
  UseValueMenuStyle(parent);
  TCategorySeparators separators(parent);
  for (int32_t i = tree->Count() - 1; i >= 0; --i) {
    if (ComPtr<IKxInterfaceItem> item = tree->Item(i)) {
      TKxInterfaceItemMenuItem* entry = NewInterfaceItemMenuItem(item.get(), parent, tracePrefix, images);
      if (!entry) continue;
      separators.Before(item->GetCategory());
      parent->addAction(entry);
      anyEnabled = anyEnabled || entry->isEnabled();
      continue;
    }
    TKxItemTreeNode* node = tree->SubNode(i).get();
    auto* group = new QMenu(GroupCaption(TreeNodeGroupName(node, level)), parent);
    // Only entries placed directly in this menu carry the trace prefix; those inside groups get an
    // empty one.
    const bool groupEnabled = AddInterfaceItemTreeMenuItems(node, group, level + 1, QString(), images);
    // The group is filled before it is added to the parent, so one that stayed empty can be
    // deleted without leaving an entry or a separator.
    if (group->isEmpty()) {
      delete group;
      continue;
    }
    separators.Before(AverageCategory(node));
    QAction* entry = parent->addMenu(group);
    entry->setEnabled(groupEnabled);
    anyEnabled = anyEnabled || groupEnabled;
  }
  return anyEnabled;
}
