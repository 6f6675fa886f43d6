#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Text IDs of the base scales' menus.

#include <cstdint>

#include "core/resources/text_ids.h"
#include "graph/scale_types.h"

// The text-format menu's items: scaled, time, date and time, degrees.
constexpr uint32_t TextFormatTextID(TTextFormat format) {
  switch (format) {
    case tfTime: return KXID_TIME_100424;
    case tfDateTime: return KXID_TIME_100258;
    case tfDegrees: return KXID_DATE_AND_TIME;
    default: return KXID_SCALED;
  }
}
