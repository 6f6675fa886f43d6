// SPDX-License-Identifier: GPL-3.0-or-later
// The one way every open of a device-list item goes: a new device object over
// the item's hardware, with a handle of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "api/export_frame.h"

namespace korvex::hw {

// force hands out an oscilloscope that is already open, as a device that
// ignores its hardware's events. Fails with the item's failure status or
// UNSUCCESSFUL when the item refuses.
uint32_t openItemDevice(const LibraryContext& context, const std::shared_ptr<AbstractDeviceListItem>& item,
                        DeviceType type, bool force);

}  // namespace korvex::hw
