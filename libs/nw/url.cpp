/*
 * Cuts the text at its last colon, unwraps a bracketed host, checks the port digit by digit and
 * returns copies that outlive the view.
 */
#include "url.h"

namespace korvex::nw {

std::optional<HostPort> splitUrl(std::string_view url) {
  const std::size_t colon = url.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = url.substr(0, colon);
  const std::string_view port = url.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find_first_of("[]:") != std::string_view::npos) {
    // "::1:80" ends here: its host part "::1" still holds colons.
    return std::nullopt;
  }
  // Five digits at most keep the value under 100000, far from overflow.
  if (host.empty() || port.empty() || port.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (const char c : port) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + unsigned(c - '0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  return HostPort{std::string(host), std::string(port)};
}

}  // namespace korvex::nw
