// SPDX-License-Identifier: GPL-3.0-or-later
// Labels the calling thread for debuggers and /proc (at most 15 characters).
#pragma once

#include <string>

namespace korvex::usb {

void setThreadName(const std::string& name);

}  // namespace korvex::usb
