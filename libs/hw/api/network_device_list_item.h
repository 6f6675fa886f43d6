// SPDX-License-Identifier: GPL-3.0-or-later
// Instruments behind a network server are listed as items of their own; the
// exports that take a server view reach such an item's server.
#pragma once

#include <memory>

#include "devicemodel/device_list_item.h"
#include "network/network_server.h"

namespace korvex::hw {

// Never removable: the item goes with its server's instrument list.
class AbstractDeviceListItemNetwork : public AbstractDeviceListItem {
 public:
  AbstractDeviceListItemNetwork() : AbstractDeviceListItem(false) {}

  // The server through which the item is reached; null once it is gone.
  virtual std::shared_ptr<AbstractKXIPServer> getServer() const = 0;
  // The server whose connection the address and port exports read.
  virtual std::shared_ptr<AbstractKXIPServer> getConnectedServer() const = 0;
};

// The server an object stands for: the object itself when it is a server,
// the server of a network list item, else null.
std::shared_ptr<AbstractKXIPServer> serverOf(const std::shared_ptr<AbstractRefCountObject>& object);

}  // namespace korvex::hw
