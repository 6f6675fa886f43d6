// SPDX-License-Identifier: GPL-3.0-or-later
// Event codes passed as the first argument of an object's event callback.
#pragma once

#include <cstdint>

namespace korvex::hw {

enum class Event : uint32_t {
  Removed = 1,
  DataReady = 2,
  DataOverflow = 3,
  ProbelinkCompleted = 4,
  Triggered = 5,
  BurstCompleted = 6,
  ControllableChanged = 7,
  ServerStatusChanged = 8,
  EarthlockError = 9,
  BatteryChanged = 11,
  RadioLinkFailure = 12,
};

}  // namespace korvex::hw
