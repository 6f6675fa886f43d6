#pragma once
// The menus that offer the values of one instrument, channel or trigger setting, chosen by kind.
// Instrument kinds: 3 sample frequency, 4 record length, 6 resolution, 9 range, 10 unit per
// division, 11 measurement time, 12 time per division. Trigger kinds: 1 pre-samples, 4 time-out,
// 5 source. A kind the object has no setting for adds nothing.

#include <cstdint>

class IInterface;
class QMenu;

// flags: 1 puts the entries into a sub-menu named after the setting.
void BuildInstrumentMenu(QMenu* menu, IInterface* object, int32_t kind, uint32_t flags);
void BuildTriggerMenu(QMenu* menu, IInterface* object, int32_t kind, uint32_t flags);
