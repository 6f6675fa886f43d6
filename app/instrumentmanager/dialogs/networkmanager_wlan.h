#pragma once
// The computer's WLAN through NetworkManager on the system bus.

#include <memory>

class IWlanBackend;

// Null when NetworkManager is not on the bus.
std::unique_ptr<IWlanBackend> ConnectNetworkManagerWlan();
