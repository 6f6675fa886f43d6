#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's WLAN through NetworkManager on the system bus.

#include <memory>

class IWlanBackend;

// Null when NetworkManager is not on the bus. Tests name a private bus in the environment
// variable "LUMETRA_WLAN_TEST_BUS", so they never reach the machine's NetworkManager.
std::unique_ptr<IWlanBackend> ConnectNetworkManagerWlan();
