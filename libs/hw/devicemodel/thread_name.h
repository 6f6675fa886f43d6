// SPDX-License-Identifier: GPL-3.0-or-later
// Labels the calling thread for debuggers and /proc (at most 15 characters).
#pragma once

namespace korvex::hw {

void setThreadName(const char* name);

}  // namespace korvex::hw
