#pragma once
// Text IDs of the base scales' menus.

#include <cstdint>

#include "graph/scale_types.h"

inline constexpr uint32_t kTextFollowSource = 0x100278, kTextFollowAuto = 0x100274, kTextFollowNothing = 0x1001F0,
                          kTextAxisType = 0x1000AF, kTextAxisLinear = 0x1000B0, kTextAxisLog = 0x1000B1,
                          kTextTextFormat = 0x100423, kTextAngleIn = 0x100104;

// The text-format menu's items: scaled, time, date and time, degrees.
constexpr uint32_t TextFormatTextID(TTextFormat format) {
  switch (format) {
    case tfTime: return 0x100424;
    case tfDateTime: return 0x100258;
    case tfDegrees: return 0x10043B;
    default: return 0x10042E;
  }
}
