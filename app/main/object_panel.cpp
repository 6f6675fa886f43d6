#include "main/object_panel.h"

#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "main/main_form.h"
#include "main/main_form_hooks.h"
#include "services/object_tree.h"
#include "signals/function_generator_interfaces.h"
#include "signals/settings/instrument_interfaces.h"

#include <QBrush>
#include <QColor>
#include <QTreeWidget>

#include <map>

namespace {

constexpr int kColorRole = Qt::UserRole + 1;
enum TCategory : int { kInstruments, kGenerators, kObjects };
const char* const kCategoryNames[] = {"Instruments", "Generators", "Objects"};

QTreeWidget* TreeOf(TLMSMainForm& form) { return qobject_cast<QTreeWidget*>(static_cast<QWidget*>(form.SignalTree())); }

void SetNodeColor(QTreeWidgetItem* node, int32_t color) {
  node->setData(0, kColorRole, color);
  // Blue-green-red: the low byte is red.
  node->setForeground(0, color == kNoTreeColor ? QBrush()
                                               : QBrush(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF)));
}
int32_t NodeColor(const QTreeWidgetItem* node) { return node ? node->data(0, kColorRole).toInt() : kNoTreeColor; }

// The tree's nodes by object, each following its object's hiding.
class TObjectPanelNodes : public QObject {
 public:
  TObjectPanelNodes(TLMSMainForm& form, QTreeWidget& tree) : QObject(&form), FTree(tree) {}
  ~TObjectPanelNodes() override {
    for (auto& [node, ref] : FRefs) ref->Free();
  }

  QTreeWidgetItem* Find(IInterface* object) const {
    IInterface* identity = Identity(object);
    for (const auto& [node, ref] : FRefs)
      if (ref->IFace().get() == identity) return node;
    return nullptr;
  }

  QTreeWidgetItem* Category(TCategory category, bool create) {
    for (int i = 0; i < FTree.topLevelItemCount(); ++i)
      if (FTree.topLevelItem(i)->data(0, Qt::UserRole).toInt() == category + 1) return FTree.topLevelItem(i);
    if (!create) return nullptr;
    auto* node = new QTreeWidgetItem(&FTree, {QString::fromLatin1(kCategoryNames[category])});
    node->setData(0, Qt::UserRole, category + 1);
    SetNodeColor(node, kNoTreeColor);
    node->setExpanded(true);
    return node;
  }

  void Add(IInterface* object, IInterface* parent) {
    if (!object || Find(object)) return;
    const TCategory category = QueryAs<IInstrument>(object)           ? kInstruments
                               : QueryAs<IFunctionGenerator>(object) ? kGenerators
                                                                      : kObjects;
    const ComPtr<IKXObject> kx = QueryAs<IKXObject>(object);
    QTreeWidgetItem* above = parent ? Find(parent) : nullptr;
    auto* node = new QTreeWidgetItem(above ? above : Category(category, true), {kx ? kx->GetName(0, nfAliasIfAvailable) : QString()});
    SetNodeColor(node, kNoTreeColor);
    TObjectRef* ref = nullptr;
    try {
      ref = new TObjectRef(object);
    } catch (const std::exception&) {
      // An object that cannot tell when it goes gets no node.
      delete node;
      return;
    }
    ref->OnObjectHiding = [this, node](TObjectRef*) { Drop(node); };
    FRefs.emplace(node, ref);
  }

 private:
  void Drop(QTreeWidgetItem* node) {
    if (!FRefs.count(node)) return;
    Forget(node);
    delete node;  // with the nodes below it
  }
  void Forget(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i) Forget(node->child(i));
    const auto found = FRefs.find(node);
    if (found == FRefs.end()) return;
    found->second->Free();
    FRefs.erase(found);
  }

  QTreeWidget& FTree;
  std::map<QTreeWidgetItem*, TObjectRef*> FRefs;
};

// Null when the window shows no tree of this kind.
TObjectPanelNodes* Nodes(TLMSMainForm& form) {
  QTreeWidget* tree = TreeOf(form);
  if (!tree) return nullptr;
  for (QObject* child : form.children())
    if (auto* nodes = dynamic_cast<TObjectPanelNodes*>(child)) return nodes;
  return new TObjectPanelNodes(form, *tree);
}

QTreeWidgetItem* NodeOf(TLMSMainForm& form, IInterface* object) {
  TObjectPanelNodes* nodes = Nodes(form);
  if (!nodes) return nullptr;
  return object ? nodes->Find(object) : nodes->Category(kInstruments, false);
}

}  // namespace

void AddToObjectTree(TLMSMainForm& form, IInterface* object, IInterface* parent) {
  if (TObjectPanelNodes* nodes = Nodes(form)) nodes->Add(object, parent);
}

void AddToObjectPanel(TLMSMainForm& form, IInterface* object) {
  AddToObjectTree(form, object);
  if (object && MainFormHooks().AddToScheme) MainFormHooks().AddToScheme(form, object);
}

bool IsInObjectTree(TLMSMainForm& form, IInterface* object) { return object && NodeOf(form, object); }

int32_t ObjectTreeChildCount(TLMSMainForm& form, IInterface* object) {
  const QTreeWidgetItem* node = NodeOf(form, object);
  return node ? node->childCount() : 0;
}

int32_t GetTreeColor(TLMSMainForm& form, IInterface* object) {
  return object ? NodeColor(NodeOf(form, object)) : kNoTreeColor;
}

void SetTreeColor(TLMSMainForm& form, IInterface* object, int32_t color) {
  if (QTreeWidgetItem* node = object ? NodeOf(form, object) : nullptr) SetNodeColor(node, color);
}

void ResetFirstMarkedChild(TLMSMainForm& form, IInterface* parent) {
  QTreeWidgetItem* node = NodeOf(form, parent);
  if (!node) return;
  for (int i = 0; i < node->childCount(); ++i)
    if (NodeColor(node->child(i)) != kNoTreeColor) {
      SetNodeColor(node->child(i), kNoTreeColor);
      return;
    }
}
