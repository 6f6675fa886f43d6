#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The popup lists of instrument, channel and trigger settings, one setting (kind) per call,
// straight into the menu or inside a new submenu. The current value is checked each time the
// list opens; the list goes away when its object does.
//
// Instrument kinds: 1 measure mode, 2 channel count, 3 sample frequency, 4 record length,
// 5 resolution mode, 6 resolution, 7 clock source, 11 measurement time, 12 time per division;
// channel kinds: 8 coupling, 9 range, 10 range per division.
// kInstrumentMenuHEX adds the one entry that opens the HEX selection window of a device with
// special settings.
// Trigger kinds: 1 pre-trigger, 2 hold-off, 3 delay, 4 time-out, 5 source, 6 kind, 7 level 1,
// 8 hysteresis 1, 9 level 2, 10 hysteresis 2, 11 condition, 12 condition time.
// Other kinds, and settings the object cannot set at all, add nothing.

#include <cstdint>

class IInterface;
class QMenu;

inline constexpr int32_t kInstrumentMenuHEX = 13;

void BuildInstrumentMenu(QMenu* parent, IInterface* object, int32_t kind, bool asSubmenu);
void BuildTriggerMenu(QMenu* parent, IInterface* object, int32_t kind, bool asSubmenu);
