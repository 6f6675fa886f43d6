#include "coregui/uibase/interface_item_binding.h"

#include "core/objects/object_references.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/items/item_events.h"

#include <QAction>
#include <QWidget>

TInterfaceItemBinding::TInterfaceItemBinding(QAction* action, std::function<void()> onTrigger,
                                             std::function<void()> onHiding)
    : FAction(action),
      FItemRef(new TObjectRef(nullptr, true), FreeReference),
      FItemEventsSink(std::make_unique<TKxInterfaceItemEventsSinkSingle>(nullptr)) {
  FItemRef->OnObjectHiding = [onHiding = std::move(onHiding)](TObjectRef*) { onHiding(); };
  FItemEventsSink->OnInterfaceItemEnabledChanged = [action](auto*, bool b) { action->setEnabled(b); };
  FItemEventsSink->OnInterfaceItemVisibleChanged = [action](auto*, bool b) { action->setVisible(b); };
  QObject::connect(action, &QAction::triggered, action, [onTrigger = std::move(onTrigger)] {
    // A failing command is reported; it must not unwind through the event handling.
    try {
      onTrigger();
    } catch (const std::exception& e) {
      ShowExceptionMessage(e);
    }
  });
}

TInterfaceItemBinding::~TInterfaceItemBinding() {
  FItemEventsSink.reset();
  FItemRef->OnObjectHiding = nullptr;
}

ComPtr<IKxInterfaceItem> TInterfaceItemBinding::Item() const {
  const ComPtr<IInterface> item = FItemRef->IFace();
  return item ? QueryAs<IKxInterfaceItem>(item.get()) : nullptr;
}

void TInterfaceItemBinding::SetItem(IKxInterfaceItem* item) {
  FItemRef->SetIFace(item);
  FItemEventsSink->SetIFace(item);
  if (!item) {
    FAction->setText(QString());
    return;
  }
  FAction->setText(item->GetItemDisplayName());
  FAction->setEnabled(item->GetEnabled());
  FAction->setVisible(item->GetVisible());
}

void TInterfaceItemBinding::Release() {
  FItemEventsSink->SetIFace(nullptr);
  for (QObject* holder : FAction->associatedObjects())
    if (auto* widget = qobject_cast<QWidget*>(holder)) widget->removeAction(FAction);
  FAction->deleteLater();
}
