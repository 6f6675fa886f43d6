// SPDX-License-Identifier: GPL-3.0-or-later
// "host:port" and "[v6address]:port" split into host and port.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvex::nw {

struct HostPort {
  std::string host;
  std::string port;
};

// Empty unless the host is nonempty and the port a number from 1 to 65535.
std::optional<HostPort> splitUrl(std::string_view url);

}  // namespace korvex::nw
