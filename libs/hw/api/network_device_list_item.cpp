#include "api/network_device_list_item.h"

namespace korvex::hw {

std::shared_ptr<AbstractKXIPServer> serverOf(const std::shared_ptr<AbstractRefCountObject>& object) {
  if (auto server = std::dynamic_pointer_cast<AbstractKXIPServer>(object)) return server;
  if (const auto item = std::dynamic_pointer_cast<AbstractDeviceListItemNetwork>(object)) return item->getServer();
  return nullptr;
}

}  // namespace korvex::hw
