#include "objectmodel/items/action_object.h"

#include "core/objects/exception.h"
#include "objectmodel/items/item_names.h"

TKxActionObject::TKxActionObject(TPublishedObject* targetObject, const QString& itemName,
                                 const QString& itemDisplayName, IInterface* controller, TUICategory category)
    : TKxInterfaceItemObject(targetObject, itemName, itemDisplayName, controller, category, "TKxActionObject"),
      FMethodName(PropertyNameOfItemName(itemName)) {
  if (!HasPublishedMethod(targetObject, FMethodName))
    throw Exception(QStringLiteral("TKxActionObject: Routine %1 not found in target object %2.")
                        .arg(FMethodName, PublishedClassName(targetObject)));
}

void TKxActionObject::Execute() {
  if (GetEnabled()) DoExecute();
}

void TKxActionObject::DoExecute() {
  if (const TPublishedMethod* method = TargetObject()->PublishedClass()->FindMethod(FMethodName))
    method->Call(*TargetObject());
}

bool TKxActionObject::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxAction::IID) return Provide<IKxAction>(this, obj);
  return TKxInterfaceItemObject::GetOwnInterface(iid, obj);
}

bool TKxActionMerged::Add(IKxInterfaceItem* item) {
  if (!QueryAs<IKxAction>(item)) return false;
  return TKxInterfaceItemMerged::Add(item);
}

void TKxActionMerged::Execute() {
  if (GetEnabled()) ExecuteAll();
}

void TKxActionMerged::ExecuteAll() {
  ComPtr<IInterface> self(OwnUnknown());  // a command may drop the last outside reference
  for (IInterface* sub : SubItems()) ExecuteList().append(ComPtr<IInterface>(sub));
  while (!ExecuteList().isEmpty()) {
    ComPtr<IInterface> next = ExecuteList().takeFirst();
    try {
      if (ComPtr<IKxAction> action = QueryAs<IKxAction>(next.get())) action->Execute();
    } catch (...) {
      // One object's failing command must not keep the others from running.
    }
  }
}

bool TKxActionMerged::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxAction::IID) return Provide<IKxAction>(this, obj);
  return TKxInterfaceItemMerged::GetOwnInterface(iid, obj);
}
