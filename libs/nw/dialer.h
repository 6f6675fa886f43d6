// The tests' stand-in for the network (korvex_nw_testing_set_dialer).
#pragma once

#include <optional>

namespace korvex::nw {

// Nothing while no dialer is set; else the dialer's connected descriptor for the url, or -1.
std::optional<int> dialForTesting(const char* url);

}  // namespace korvex::nw
