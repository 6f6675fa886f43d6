#include "instrumentmanager/dialogs/wlan_backend.h"

#include "instrumentmanager/dialogs/networkmanager_wlan.h"

namespace {
struct TWlanSlot {
  bool Made = false;
  std::unique_ptr<IWlanBackend> Backend;
};
TWlanSlot& Slot() {
  static TWlanSlot slot;
  return slot;
}
}  // namespace

IWlanBackend* Wlan() {
  auto& slot = Slot();
  if (!slot.Made) {
    slot.Backend = ConnectNetworkManagerWlan();
    slot.Made = true;
  }
  return slot.Backend.get();
}

void SetWlan(std::unique_ptr<IWlanBackend> backend) {
  auto& slot = Slot();
  slot.Backend = std::move(backend);
  slot.Made = true;
}
