#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Masks of the settings that several of the valid instrument's setting rules single out, and the
// way every mask of settings is written: from the settings' names.

#include "signals/settings/scope_settings.h"
#include "signals/settings/settings_objects.h"

#include <initializer_list>

constexpr TSettingMask SettingBits(std::initializer_list<TSettingIndex> settings) {
  TSettingMask mask = 0;
  for (const TSettingIndex setting : settings) mask |= SettingBit(setting);
  return mask;
}

inline constexpr TSettingMask kMasks = SettingBits({scope_setting::SupportsGet, scope_setting::SupportsSet});
inline constexpr TSettingMask kCountSettings =
    SettingBits({scope_setting::MeasurementCount, scope_setting::CountChange});
inline constexpr TSettingMask kMode = SettingBit(scope_setting::Mode),
                              kAutoRanging = SettingBit(scope_setting::AutoRanging);
