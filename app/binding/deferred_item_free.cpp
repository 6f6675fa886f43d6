/*
 * Posts the delete to the application's event queue, where it runs only if the item's flag still
 * reads true.
 */
#include "binding/deferred_item_free.h"

#include "signals/devices/device_list.h"

#include <QCoreApplication>

void FreeDeviceListItemLater(TCustomDeviceListItem* item, std::weak_ptr<bool> alive) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [alive = std::move(alive), item] {
        if (const auto flag = alive.lock(); flag && *flag) delete item;
      },
      Qt::QueuedConnection);
}
