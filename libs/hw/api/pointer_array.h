// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer arrays handed out to callers.
#pragma once

#include <cstdint>

namespace korvex::hw {

// The number of pointers of an array made by the library; 0 for any other
// pointer, so exports can check what callers pass before reading it.
uint32_t pointerArrayCount(void** array);

}  // namespace korvex::hw
