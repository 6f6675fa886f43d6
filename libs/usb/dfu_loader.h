// SPDX-License-Identifier: GPL-3.0-or-later
// How long one DFU block may keep the device busy before the download gives up.
#pragma once

#include <chrono>

namespace korvex::usb {

// Tests shorten it; the default outlasts any flash erase a device asks to wait for.
void setDfuBusyLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds defaultDfuBusyLimit();

}  // namespace korvex::usb
