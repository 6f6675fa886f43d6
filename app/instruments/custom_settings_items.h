#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the custom instrument and its channels share in their settings objects and interface
// items.

#include "objectmodel/items/item_interfaces.h"
#include "signals/settings/settings_objects.h"

// The scope settings whose values the settings objects cache, and those of them cached per index.
inline constexpr TSettingMask kCachable = 0x6329DDE7, kCachableIndices = 0x10021100;

// The "Clear" item of the instrument and of each channel.
inline constexpr TUICategory kCategoryClear = 1400;

// An item over the next settings: name, setting number that shows it, text ID.
struct TSettingsItem {
  const char* name;
  TSettingIndex setting;
  uint32_t textId;
};
