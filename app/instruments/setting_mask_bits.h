#pragma once
// Masks of the settings that several of the valid instrument's setting rules single out.

#include "signals/settings/settings_objects.h"

inline constexpr TSettingMask kMasks = 0x3;           // SupportsGet and SupportsSet
inline constexpr TSettingMask kCountSettings = 0x18;  // MeasurementCount and CountChange
inline constexpr TSettingMask kMode = 0x20, kAutoRanging = 0x800;
