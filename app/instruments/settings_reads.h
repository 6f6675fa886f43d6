#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How the valid instrument answers reads of settings that are not plain table values: list
// entries by index, the position of a range in its list, the write mask in the present state
// and the clock and bandwidth frequency lists.

#include "core/objects/interfaced_object.h"
#include "core/objects/shared_records.h"
#include "signals/settings/settings_objects.h"

#include <QList>

// The entry at index; outside the list value 0 and E_NOTIMPL.
HRESULT ListEntry(const QList<int64_t>& list, int64_t index, int64_t& value);
// Where a range lies in an ascending list: twice the index of the first range not below it,
// less one when it lies between two ranges.
int64_t RangePosition(int64_t range, const QList<int64_t>& ascending);

// The instrument's write mask as read: during initialisation (state 1) the next level's mask;
// while measuring without Mode, and in stream mode only the count settings; when idle in
// stream mode without AutoRanging.
struct TMeasuringState {
  int32_t initialization = 0;
  bool running = false;
  bool stream = false;
};
TSettingMask ReadWriteMask(TSettingMask stored, TSettingMask next, const TMeasuringState& state);

// A clock or bandwidth frequency read (Hz list): value 0 asks for the stored frequency; at the
// next level -1 for the count and 1..count for that entry (x 2^24); anything else value 0 and
// E_NOTIMPL.
HRESULT FrequencyListRead(TSettingsGroupEx level, int64_t stored, const QList<double>& frequencies, int64_t& value);
