#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Copying and clearing chosen settings of one plane between objects with current and next
// settings: a new member of a combined instrument takes over the combination's settings.

#include "signals/settings/settings_objects.h"

class ICurNext;

// Copies every setting of mask (ascending) from source's plane to destination's plane (0 current,
// 1 next) and reads it back. Answers the settings that could not be copied: unreadable in the
// source while readable in the destination, rejected, or read back with another value.
TSettingMask CopySettingsByMask(int32_t plane, ICurNext* source, ICurNext* destination, TSettingMask mask);

// Writes 0 into every setting of mask in destination's plane.
void ZeroSettingsByMask(int32_t plane, ICurNext* destination, TSettingMask mask);
