#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger a valid channel remembers per coupling group and trigger-kind group, so that
// switching coupling or kind brings back the levels last used with them. Levels are fractions
// of the range in relative mode and units (volts, amperes, ohms) in absolute mode.

#include "instruments/capability_limits.h"
#include "signals/settings/trigger_interfaces.h"

#include <QList>

// Groups: volts, amperes, ohms; edges, windows, pulses, runts.
constexpr int64_t kCouplingGroups[] = {0x3, 0xC, 0x10};
constexpr int64_t kKindGroups[] = {0x13, 0x6C, 0x380, 0x1C00};

// The group of a coupling or kind mask; 0 when it belongs to none.
int64_t CouplingGroupOf(int64_t coupling);
int64_t KindGroupOf(int64_t kind);
// A record per pair of offered coupling group and block-mode kind group, not yet initialised.
QList<TChannelTriggerSettingsRec> TriggerMemoryPairs(int64_t couplings, int64_t blockKinds);
// The defaults of the record's kind group: relative levels for ohms, otherwise absolute levels
// in units of the range.
void InitTriggerMemory(TChannelTriggerSettingsRec& record, double range);

// Between a level fraction and units of the range: around the middle for volts and amperes,
// from 0 for ohms.
double LevelToUnits(double fraction, double range, TCouplingUnit unit);
double UnitsToLevel(double units, double range, TCouplingUnit unit);

// Window kinds keep the first level above the second: the changed one drags the other along.
void DragWindowLevels(int64_t& level1, int64_t& level2, bool level1Changed, bool level2Changed);
