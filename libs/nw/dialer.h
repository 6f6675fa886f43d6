// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' stand-in for the network, which only the test build of the library can set
// (testing/korvex_nw_testing.h).
#pragma once

#include <optional>

namespace korvex::nw {

using Dialer = int (*)(void* user, const char* url);

// Nothing while no dialer is set; else the dialer's connected descriptor for the url, or -1.
std::optional<int> dialForTesting(const char* url);
void setDialerForTesting(Dialer dial, void* user);

}  // namespace korvex::nw
