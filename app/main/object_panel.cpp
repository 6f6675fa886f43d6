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

#include <map>

namespace {

constexpr int kColorRole = Qt::UserRole + 1;
enum TCategory : int { kInstruments, kGenerators, kObjects };
const char* const kCategoryNames[] = {"Instruments", "Generators", "Objects"};

// The tree's nodes by object, each following its object's hiding.
class TObjectPanelNodes : public QObject {
 public:
  explicit TObjectPanelNodes(TLMSMainForm& form) : QObject(&form), FForm(form) {}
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
    TVTObjectTree* tree = FForm.SignalTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      if (tree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == category + 1) return tree->topLevelItem(i);
    if (!create) return nullptr;
    auto* node = new QTreeWidgetItem(tree, {QString::fromLatin1(kCategoryNames[category])});
    node->setData(0, Qt::UserRole, category + 1);
    SetTreeColor(node, kNoTreeColor);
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
    SetTreeColor(node, kNoTreeColor);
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

  TLMSMainForm& FForm;
  std::map<QTreeWidgetItem*, TObjectRef*> FRefs;
};

TObjectPanelNodes& Nodes(TLMSMainForm& form) {
  for (QObject* child : form.children())
    if (auto* nodes = dynamic_cast<TObjectPanelNodes*>(child)) return *nodes;
  return *new TObjectPanelNodes(form);
}

}  // namespace

void AddToObjectTree(TLMSMainForm& form, IInterface* object, IInterface* parent) {
  if (form.SignalTree()) Nodes(form).Add(object, parent);
}

void AddToObjectPanel(TLMSMainForm& form, IInterface* object) {
  AddToObjectTree(form, object);
  if (object && MainFormHooks().AddToScheme) MainFormHooks().AddToScheme(form, object);
}

QTreeWidgetItem* FindNodeOf(TLMSMainForm& form, IInterface* object) {
  return form.SignalTree() && object ? Nodes(form).Find(object) : nullptr;
}

QTreeWidgetItem* InstrumentsNode(TLMSMainForm& form) {
  return form.SignalTree() ? Nodes(form).Category(kInstruments, false) : nullptr;
}

int32_t GetTreeColor(const QTreeWidgetItem* node) {
  return node ? node->data(0, kColorRole).toInt() : kNoTreeColor;
}

void SetTreeColor(QTreeWidgetItem* node, int32_t color) {
  if (!node) return;
  node->setData(0, kColorRole, color);
  // Blue-green-red: the low byte is red.
  node->setForeground(0, color == kNoTreeColor ? QBrush() : QBrush(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF)));
}
