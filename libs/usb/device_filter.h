// SPDX-License-Identifier: GPL-3.0-or-later
// Which devices the library lists: the instruments' vendor and product ids.
#pragma once

#include <cstdint>

namespace korvex::usb {

bool isListedDevice(uint16_t vendorId, uint16_t productId);

}  // namespace korvex::usb
