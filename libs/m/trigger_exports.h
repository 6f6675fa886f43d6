// SPDX-License-Identifier: GPL-3.0-or-later
// The sample types of the trigger exports with their level argument types:
// X(suffix, sample type, level type).
#pragma once

#define KORVEX_M_TRIGGER_TYPES(X) \
  X(i16, int16_t, int32_t)        \
  X(u8, uint8_t, uint32_t)        \
  X(u16, uint16_t, uint32_t)      \
  X(f32, float, float)            \
  X(f64, double, double)
