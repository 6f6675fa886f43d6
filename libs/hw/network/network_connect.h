// SPDX-License-Identifier: GPL-3.0-or-later
// One connection attempt to an instrument server.
#pragma once

#include <memory>
#include <string>

#include "network/network_connection.h"

namespace korvex::hw {

// The open connection to "host:port", or the network exception of the status
// the attempt ended with. Waits for the attempt's one completion, which the
// network library delivers within its connect time limit.
std::shared_ptr<Korvex::Network::Connection> connectToServer(const std::string& url);

}  // namespace korvex::hw
