#include "instrumentmanager/dialogs/networkmanager_wlan.h"

#include "instrumentmanager/dialogs/wlan_backend.h"

std::unique_ptr<IWlanBackend> ConnectNetworkManagerWlan() { return nullptr; }
