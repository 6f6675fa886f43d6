// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that says which USB devices are the instruments'. Change the
// table to list other devices; nothing else in the library names an id.
#include "device_filter.h"

namespace korvex::usb {

namespace {

struct ListedRange {
  uint16_t vendorId;
  uint16_t productFirst;
  uint16_t productLast;
};

constexpr ListedRange kListed[] = {
    {0x0E36, 0x0000, 0xFFFF},
};

}  // namespace

bool isListedDevice(uint16_t vendorId, uint16_t productId) {
  for (const ListedRange& range : kListed)
    if (vendorId == range.vendorId && productId >= range.productFirst && productId <= range.productLast) return true;
  return false;
}

}  // namespace korvex::usb
