#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The icons of instruments in the application's image list.

#include <cstdint>

// With kind 1 the row is a built-in instrument model (row 0: no model); -1 for anything else.
int32_t InstrumentImageIndex(int32_t row, int32_t kind);
