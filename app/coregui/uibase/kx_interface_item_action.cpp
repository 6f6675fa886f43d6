#include "coregui/uibase/kx_interface_item_action.h"

#include "core/objects/object_references.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/items/item_events.h"

#include <QWidget>

namespace {

void FreeReference(TObjectRef* reference) { reference->Free(); }

}  // namespace

TKxInterfaceItemAction::TKxInterfaceItemAction(QObject* AOwner)
    : TKXAction(AOwner),
      FInterfaceItemRef(new TObjectRef(nullptr, true), FreeReference),
      FInterfaceItemEventsSink(std::make_unique<TKxInterfaceItemEventsSinkSingle>(nullptr)) {
  FInterfaceItemRef->OnObjectHiding = [this](TObjectRef*) { ItemHiding(); };
  FInterfaceItemEventsSink->OnInterfaceItemEnabledChanged = [this](auto*, bool b) { setEnabled(b); };
  FInterfaceItemEventsSink->OnInterfaceItemVisibleChanged = [this](auto*, bool b) { setVisible(b); };
  connect(this, &QAction::triggered, this, [this] {
    // A failing command is reported; it must not unwind through the event handling.
    try {
      Execute();
    } catch (const std::exception& e) {
      ShowExceptionMessage(e);
    }
  });
}

TKxInterfaceItemAction::~TKxInterfaceItemAction() {
  FInterfaceItemEventsSink.reset();
  FInterfaceItemRef->OnObjectHiding = nullptr;
}

ComPtr<IKxInterfaceItem> TKxInterfaceItemAction::GetKxInterfaceItem() const {
  const ComPtr<IInterface> item = FInterfaceItemRef->IFace();
  return item ? QueryAs<IKxInterfaceItem>(item.get()) : nullptr;
}

void TKxInterfaceItemAction::SetKxInterfaceItem(IKxInterfaceItem* item) {
  ItemChanged(item);
  FInterfaceItemRef->SetIFace(item);
  FInterfaceItemEventsSink->SetIFace(item);
  if (!item) {
    setText(QString());
    return;
  }
  setText(item->GetItemDisplayName());
  setEnabled(item->GetEnabled());
  setVisible(item->GetVisible());
}

void TKxInterfaceItemAction::ItemHiding() {
  FInterfaceItemEventsSink->SetIFace(nullptr);
  for (QObject* holder : associatedObjects())
    if (auto* widget = qobject_cast<QWidget*>(holder)) widget->removeAction(this);
  deleteLater();
}
