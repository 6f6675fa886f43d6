// Instruments behind a network server are listed as items of their own; the
// exports that take a server view reach such an item's server.
#pragma once

#include <memory>

#include "api/network_server.h"
#include "devicemodel/device_list_item.h"

namespace korvex::hw {

class AbstractDeviceListItemNetwork : public AbstractDeviceListItem {
 public:
  using AbstractDeviceListItem::AbstractDeviceListItem;

  // The server through which the item is reached; null once it is gone.
  virtual std::shared_ptr<AbstractKXIPServer> getServer() const = 0;
};

// The server an object stands for: the object itself when it is a server,
// the server of a network list item, else null.
std::shared_ptr<AbstractKXIPServer> serverOf(const std::shared_ptr<AbstractRefCountObject>& object);

}  // namespace korvex::hw
