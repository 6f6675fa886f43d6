// SPDX-License-Identifier: GPL-3.0-or-later
// The instruments' USB vendor identifier: the firmware-present tests and the
// hot-plug monitor's filter use this one value.
#pragma once

#include <cstdint>

namespace korvex::hw {

constexpr uint16_t kMakerUsbVendorId = 0x0E36;

}  // namespace korvex::hw
