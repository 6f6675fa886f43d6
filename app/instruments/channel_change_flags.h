#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a valid channel tells the signal graph when its current settings change or a measurement
// completes: the source change flags of the changed instrument, channel and trigger settings.

#include "signals/settings/scope_enums.h"
#include "signals/settings/settings_objects.h"

#include <vector>

// Bit 63 of the changed settings: the measurement brought new data.
constexpr TSettingMask kNewDataBit = TSettingMask(1) << 63;

struct TChannelChange {
  TSettingMask flags = 0;         // changed instrument and channel settings, with kNewDataBit
  TSettingMask triggerFlags = 0;  // changed trigger settings
  TMeasuringMode mode = mmBlock;  // of the instrument
  bool enabled = false;           // the channel's current Enabled
  bool preSamples = false;        // the instrument's current pre-samples are not 0
};

// Whether the change is one the graph hears of at all (current level only).
bool ChangeConcernsSignal(TSettingMask flags, TSettingMask triggerFlags);
uint32_t SignalChangeFlags(const TChannelChange& change);

// The selectable Earthlock thresholds in 0.01 A steps from min to max (amperes); none when max
// lies below min.
std::vector<double> EarthlockThresholds(double min, double max);
