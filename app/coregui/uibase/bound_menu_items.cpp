#include "coregui/uibase/bound_menu_items.h"

#include <QFont>
#include <QWidget>

#include "core/objects/object_references.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/items/item_events.h"

namespace {

void FreeReference(TObjectRef* reference) { reference->Free(); }

constexpr TUICategory kCategoryDefaultItem = 10000;

}  // namespace

TKxInterfaceItemMenuItem::TKxInterfaceItemMenuItem(QObject* AOwner)
    : QAction(AOwner),
      FInterfaceItemRef(new TObjectRef(nullptr, true), FreeReference),
      FInterfaceItemEventsSink(std::make_unique<TKxInterfaceItemEventsSinkSingle>(nullptr)) {
  FInterfaceItemRef->OnObjectHiding = [this](TObjectRef*) { ItemHiding(); };
  FInterfaceItemEventsSink->OnInterfaceItemEnabledChanged = [this](auto*, bool b) { setEnabled(b); };
  FInterfaceItemEventsSink->OnInterfaceItemVisibleChanged = [this](auto*, bool b) { setVisible(b); };
  connect(this, &QAction::triggered, this, [this] {
    // A failing command is reported; it must not unwind through the menu's event handling.
    try {
      Click();
    } catch (const std::exception& e) {
      ShowExceptionMessage(e);
    }
  });
}

TKxInterfaceItemMenuItem::~TKxInterfaceItemMenuItem() {
  FInterfaceItemEventsSink.reset();
  FInterfaceItemRef->OnObjectHiding = nullptr;
}

ComPtr<IKxInterfaceItem> TKxInterfaceItemMenuItem::GetKxInterfaceItem() const {
  const ComPtr<IInterface> item = FInterfaceItemRef->IFace();
  return item ? QueryAs<IKxInterfaceItem>(item.get()) : nullptr;
}

void TKxInterfaceItemMenuItem::SetKxInterfaceItem(IKxInterfaceItem* item) {
  FInterfaceItemRef->SetIFace(item);
  FInterfaceItemEventsSink->SetIFace(item);
  if (!item) {
    setText(QString());
    return;
  }
  setText(item->GetItemDisplayName());
  setEnabled(item->GetEnabled());
  setVisible(item->GetVisible());
  QFont bold = font();
  bold.setBold(item->GetCategory() == kCategoryDefaultItem);
  setFont(bold);
}

void TKxInterfaceItemMenuItem::ItemHiding() {
  // The item's object is going: so is its entry, at once out of every menu.
  FInterfaceItemEventsSink->SetIFace(nullptr);
  for (QObject* holder : associatedObjects())
    if (auto* widget = qobject_cast<QWidget*>(holder)) widget->removeAction(this);
  deleteLater();
}

ComPtr<IKxAction> TKxActionMenuItem::KxAction() const {
  const ComPtr<IKxInterfaceItem> item = GetKxInterfaceItem();
  return item ? QueryAs<IKxAction>(item.get()) : nullptr;
}

void TKxActionMenuItem::Click() {
  const ComPtr<IKxAction> action = KxAction();
  if (!action) return;
  TUsageStatistics::Trace(TracePrefix + action->GetItemName());
  action->Execute();
}
